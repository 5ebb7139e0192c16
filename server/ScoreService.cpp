/*
 * Answers every score server query. Handle parses the query, picks an operation from "oper" or the
 * presence of "iid", checks the allowed parameters and calls Database, Upload, ItemPage, Delete or
 * SendPassword. Each of these throws when it refuses, and Handle turns the exception into a status
 * with a plain-text reason. Stored values keep their once-decoded form and go through FullText
 * only where the user's own text is needed. A new delete password is mailed before its hash is
 * stored, so the stored hash always belongs to a password that was sent.
 */
#include "server/ScoreService.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

#include "server/DeletePassword.h"
#include "server/QueryText.h"
#include "server/UploadCheck.h"

namespace kalvo::server {

namespace {

class Refusal : public std::runtime_error {
  public:
    // Carries the HTTP status of a refusal other than a bad request, such as 403, 404, 409 or 429.
    Refusal(int status, const std::string& text) : std::runtime_error(text), status_(status) {}
    int Status() const { return status_; }

  private:
    int status_;
};

constexpr std::size_t kMaxEchoedChars = 40;

// A request's text repeated in a refusal: printable, and short.
std::string Echo(const std::string& text) {
    std::string echo;
    for (const char c : text.substr(0, kMaxEchoedChars)) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes and every byte from 127 up become "?"; a 45-character text echoes its
        // first 40 followed by "...".
        echo.push_back(byte < 32 || byte >= 127 ? '?' : c);
    }
    return text.size() > kMaxEchoedChars ? echo + "..." : echo;
}

void AllowOnly(const QueryParams& params, std::initializer_list<const char*> names) {
    for (const auto& [name, value] : params) {
        bool allowed = false;
        for (const char* candidate : names) {
            // Unlisted names fail at the first one in the map's alphabetical order.
            allowed = allowed || name == candidate;
        }
        if (!allowed) {
            throw BadRequest("Unknown parameter '" + Echo(name) + "'");
        }
    }
}

std::int64_t ItemId(const QueryParams& params) {
    const auto found = params.find("iid");
    if (found == params.end()) {
        throw BadRequest("Missing parameter 'iid'");
    }
    const std::string& text = found->second;
    std::int64_t id = 0;
    // At most 18 digits keeps id*10 + digit below the int64 limit; signs, blanks and an empty
    // value are refused, and "007" reads as 7.
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        throw BadRequest("The item id '" + Echo(text) + "' is not a whole number");
    }
    for (const char c : text) {
        id = id * 10 + (c - '0');
    }
    return id;
}

// A day number (days since 30 December 1899, the time of day as the fraction) as
// "YYYY-MM-DD hh:mm"; empty when it is none.
std::string DayNumberText(const std::string& stored) {
    char* end = nullptr;
    const std::string text = FullText(stored);
    const double days = std::strtod(text.c_str(), &end);
    // The text must parse in full as a finite number; the 3e6-day bound keeps the date printable
    // and the floored value within int.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(days) ||
        std::fabs(days) > 3.0e6) {
        return {};
    }
    using namespace std::chrono;
    const auto whole = static_cast<int>(std::floor(days));
    // The day fraction becomes rounded minutes: 1.25 gives day 1 and 360 minutes, "1899-12-31
    // 06:00"; -0.25 floors to -1 with fraction 0.75, "1899-12-29 18:00".
    const auto minutes = static_cast<int>(std::lround((days - whole) * 1440.0));
    const year_month_day date{sys_days{1899y / December / 30} + std::chrono::days{whole}};
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  minutes / 60 % 24, minutes % 60);
    return buffer;
}

std::string Row(const char* label, const std::string& value) {
    // Only the value is HTML-escaped; the labels are fixed text.
    return std::string("<tr><th>") + label + "</th><td>" + HtmlEscape(value) + "</td></tr>\n";
}

}  // namespace

ScoreService::ScoreService(ScoreStore& store, Mailer& mailer, ServiceOptions options, Clock clock)
    : store_(store), mailer_(mailer), options_(std::move(options)), clock_(std::move(clock)) {
    if (!clock_) {
        // Without a clock, the wall clock in seconds since the epoch is used.
        clock_ = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    }
}

// Names only the operation, never a parameter value, so log lines carry no passwords or addresses;
// an unknown oper name is not repeated.
std::string ScoreService::Describe(std::string_view rawQuery) {
    std::string error;
    const auto params = ParseQuery(rawQuery, error);
    if (!params) {
        return "malformed query";
    }
    const auto oper = params->find("oper");
    if (oper != params->end()) {
        const std::string& name = oper->second;
        return name == "getdb" || name == "delete" || name == "sendmail" ? "oper=" + name
                                                                         : "unknown oper";
    }
    return params->count("iid") != 0 ? "item page" : "upload";
}

ServiceResponse ScoreService::Handle(std::string_view rawQuery) {
    // One lock covers each whole request, so finds, inserts, removals and password updates never
    // interleave.
    const std::lock_guard lock(mutex_);
    // The handlers catch the specific types first; any other exception becomes a 500 with its
    // message.
    try {
        std::string error;
        const auto params = ParseQuery(rawQuery, error);
        if (!params) {
            throw BadRequest(error);
        }
        const auto oper = params->find("oper");
        if (oper != params->end()) {
            if (oper->second == "getdb") {
                AllowOnly(*params, {"oper", "user"});
                return Database(*params);
            }
            if (oper->second == "delete") {
                AllowOnly(*params, {"oper", "iid", "check"});
                const auto check = params->find("check");
                if (check == params->end()) {
                    throw BadRequest("Missing parameter 'check'");
                }
                return Delete(ItemId(*params), FullText(check->second));
            }
            if (oper->second == "sendmail") {
                AllowOnly(*params, {"oper", "iid"});
                return SendPassword(ItemId(*params));
            }
            throw BadRequest("Unknown operation '" + Echo(oper->second) + "'");
        }
        // Without "oper", "iid" alone asks for the item page, and any other set of parameters is
        // an upload.
        if (params->count("iid") != 0) {
            AllowOnly(*params, {"iid"});
            return ItemPage(ItemId(*params));
        }
        if (params->empty()) {
            throw BadRequest("The request names no operation");
        }
        return Upload(*params);
    } catch (const BadRequest& e) {
        return {400, "text/plain; charset=utf-8", e.what()};
    } catch (const Refusal& e) {
        return {e.Status(), "text/plain; charset=utf-8", e.what()};
    } catch (const MailError& e) {
        return {500, "text/plain; charset=utf-8",
                std::string("The delete password could not be sent: ") + e.what()};
    } catch (const std::exception& e) {
        return {500, "text/plain; charset=utf-8", std::string("Server error: ") + e.what()};
    }
}

ServiceResponse ScoreService::Database(const QueryParams& params) {
    std::optional<std::string> user;
    if (const auto found = params.find("user"); found != params.end()) {
        user = found->second;
    }
    const std::vector<StoredItem> items = store_.List(user);
    // INI-style text: [Main] with Count, then one [Item_n] section per item numbered from 0, each
    // holding every field in stored form and the store id.
    std::string body = "[Main]\r\nCount=" + std::to_string(items.size()) + "\r\n";
    for (std::size_t n = 0; n < items.size(); ++n) {
        body += "\r\n[Item_" + std::to_string(n) + "]\r\n";
        for (const ItemField& field : kItemFields) {
            body += std::string(field.name) + "=" + items[n].*field.member + "\r\n";
        }
        body += "id=" + std::to_string(items[n].id) + "\r\n";
    }
    return {200, "text/plain; charset=utf-8", body};
}

ServiceResponse ScoreService::Upload(const QueryParams& params) {
    const StoredItem checked = CheckUpload(params);
    StoredItem item = checked;
    // The item is stored before the mail is sent because the message needs its id.
    item.id = store_.Insert(checked);
    if (!item.mail.empty()) {
        try {
            MailNewPassword(item);
        } catch (...) {
            // Without its password e-mail nobody could ever delete the result: keep nothing.
            store_.Remove(item.id);
            // Rethrowing lets Handle answer a mail failure with its 500 message.
            throw;
        }
    }
    return {200, "text/plain; charset=utf-8", "OK"};
}

ServiceResponse ScoreService::ItemPage(std::int64_t id) {
    const std::optional<StoredItem> item = store_.Find(id);
    if (!item) {
        throw Refusal(404, "There is no result #" + std::to_string(id));
    }
    const std::string title = "Kalvo result #" + std::to_string(id);
    std::string body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                       "</title></head>\n<body>\n<h1>" + title + "</h1>\n<table>\n";
    // Each value is first turned back into the user's text and then HTML-escaped inside Row.
    body += Row("Processor", FullText(item->cpu));
    body += Row("Score", FullText(item->score));
    body += Row("Cores", FullText(item->cores));
    body += Row("Threads", FullText(item->threads));
    body += Row("Speed", FullText(item->ghz) + " GHz (" + FullText(item->speed) + " MHz)");
    body += Row("Owner", item->user.empty() ? "Anonymous" : FullText(item->user));
    body += Row("Host", item->host.empty() ? "Unknown" : FullText(item->host));
    body += Row("Submitted", DayNumberText(item->time));
    body += Row("Kalvo", FullText(item->kalvo));
    body += "</table>\n</body></html>\n";
    return {200, "text/html; charset=utf-8", body};
}

ServiceResponse ScoreService::Delete(std::int64_t id, const std::string& check) {
    const std::optional<StoredItem> item = store_.Find(id);
    if (!item) {
        throw Refusal(404, "There is no result #" + std::to_string(id));
    }
    if (item->passwordHash.empty()) {
        throw Refusal(403, "This result has no delete password");
    }
    if (!CheckDeletePassword(check, item->passwordHash)) {
        throw Refusal(403, "Wrong delete password");
    }
    store_.Remove(id);
    return {200, "text/plain; charset=utf-8", "OK"};
}

ServiceResponse ScoreService::SendPassword(std::int64_t id) {
    const std::optional<StoredItem> item = store_.Find(id);
    if (!item) {
        throw Refusal(404, "There is no result #" + std::to_string(id));
    }
    if (item->mail.empty()) {
        throw Refusal(409, "No e-mail address was given with this result");
    }
    // With an interval of 60, a mail sent at 1000 and a request at 1030 differ by 30, so the
    // request is refused with 429.
    if (clock_() - item->mailSentAt < options_.mailIntervalSeconds) {
        throw Refusal(429,
                      "A password e-mail for this result was sent a moment ago; try again "
                      "in a minute");
    }
    MailNewPassword(*item);
    return {200, "text/plain; charset=utf-8", "OK"};
}

void ScoreService::MailNewPassword(const StoredItem& item) {
    const std::string password = NewDeletePassword();
    const std::string number = std::to_string(item.id);
    MailMessage message;
    // The address and score are stored once-decoded, so FullText restores the user's text.
    message.to = FullText(item.mail);
    message.subject = "Delete password for Kalvo result #" + number;
    message.body = "The delete password of your Kalvo benchmark result #" + number + " (score " +
                   FullText(item.score) + ") is:\n\n    " + password +
                   "\n\nTo delete the result, select it on the Online Results page with the "
                   "My Submissions filter on, choose Delete and enter this password.\n"
                   "The result: " +
                   options_.publicBase + "/db/?iid=" + number + "\n";
    // The hash and send time are stored only after Send returns, so a failed mail leaves the
    // stored hash unchanged, and a successful one replaces the earlier password.
    mailer_.Send(message);
    store_.SetPassword(item.id, HashDeletePassword(password), clock_());
}

}  // namespace kalvo::server
