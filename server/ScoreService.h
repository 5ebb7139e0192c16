#pragma once

// What the score server answers under "/db/": the database document ("oper=getdb"), the upload,
// the item page ("iid="), the delete ("oper=delete&check=") and the password e-mail
// ("oper=sendmail"). Success of the last three is the body "OK" with status 200; a refusal is a
// plain-text reason with a 4xx status, a failure of the server one with a 5xx status.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "server/Mailer.h"
#include "server/ScoreStore.h"

namespace kalvo::server {

struct ServiceResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
};

struct ServiceOptions {
    // "http://host[:port]" as users reach the server; item links in e-mails start with it.
    std::string publicBase = "http://127.0.0.1";
    // A password e-mail for an item is sent at most this often.
    std::int64_t mailIntervalSeconds = 60;
};

class ScoreService {
  public:
    using Clock = std::function<std::int64_t()>;  // Unix seconds

    ScoreService(ScoreStore& store, Mailer& mailer, ServiceOptions options, Clock clock = {});

    // Answers one request to "/db/" with the raw query string (the part after "?").
    ServiceResponse Handle(std::string_view rawQuery);

    // What the request was, for the server's log: never a value of the query.
    static std::string Describe(std::string_view rawQuery);

  private:
    ServiceResponse Database(const std::map<std::string, std::string>& params);
    ServiceResponse Upload(const std::map<std::string, std::string>& params);
    ServiceResponse ItemPage(std::int64_t id);
    ServiceResponse Delete(std::int64_t id, const std::string& check);
    ServiceResponse SendPassword(std::int64_t id);
    // Gives the item a new password and e-mails it; the stored hash changes only once the
    // message is out.
    void MailNewPassword(const StoredItem& item);

    ScoreStore& store_;
    Mailer& mailer_;
    ServiceOptions options_;
    Clock clock_;
    std::mutex mutex_;  // one request at a time: a check and the change it allows stay together
};

}  // namespace kalvo::server
