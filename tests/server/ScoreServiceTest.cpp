/*
 * Drives the score server over real HTTP through the fixture. Uploads are built the way the
 * program builds them, and the tests then read the database listing, the item pages and the outbox
 * to check what was stored or mailed. The fixture's clock now_ is moved by hand to test the mail
 * rate limit. A mailer that always throws shows that an upload keeps nothing when its password
 * cannot be sent. Bad requests run as a table, and each must be refused while the store and the
 * outbox stay empty.
 */
#include <gtest/gtest.h>

#include "ServerTestSupport.h"

namespace kalvo::server::testing {
namespace {

using ScoreServerTest = ServerFixture;

TEST_F(ScoreServerTest, UploadIsListedAsReceivedAfterOneDecoding) {
    // Each test starts with an empty store, so the first upload gets id 1 and appears as Item_0
    // with Count=1.
    ASSERT_EQ(Get(UploadQuery(SubmissionFields())), std::make_pair(200, std::string("OK")));
    const std::string document = Database();
    EXPECT_NE(document.find("[Main]\r\nCount=1\r\n"), std::string::npos);
    EXPECT_NE(document.find("[Item_0]\r\n"), std::string::npos);
    // The blank went out as %2520 and is kept as %20, which the program decodes to a blank.
    EXPECT_NE(document.find("user=Ann%20Lee\r\n"), std::string::npos);
    EXPECT_NE(document.find("mail=ann@example.org\r\n"), std::string::npos);
    // Every blank in the CPU name is likewise stored as %20 after one decoding.
    EXPECT_NE(document.find("cpu=AMD%20Ryzen%207%201700%20Eight-Core%20Processor\r\n"),
              std::string::npos);
    // This search only passes while these fields are listed next to each other in this order.
    EXPECT_NE(document.find("kalvo=1.2.0.7\r\nscore=42000\r\ncores=4\r\nthreads=8\r\nspeed=3700"),
              std::string::npos);
    EXPECT_NE(document.find("id=1\r\n"), std::string::npos);
}

TEST_F(ScoreServerTest, UserFilterListsOnlyThatUsersItems) {
    Fields other = SubmissionFields();
    // Index 0 of SubmissionFields is the user field.
    other[0].second = "Bob";
    ASSERT_EQ(Get(UploadQuery(SubmissionFields())).first, 200);
    ASSERT_EQ(Get(UploadQuery(other)).first, 200);
    // The filter value is escaped the same way as an upload, so it matches the stored form.
    const std::string mine = Database("&user=" + ProgramEscape("Ann Lee"));
    EXPECT_NE(mine.find("Count=1\r\n"), std::string::npos);
    EXPECT_NE(mine.find("user=Ann%20Lee"), std::string::npos);
    EXPECT_EQ(mine.find("Bob"), std::string::npos);
    // Without the filter, both items are listed.
    EXPECT_NE(Database().find("Count=2\r\n"), std::string::npos);
}

TEST_F(ScoreServerTest, LeftOutHostIsAcceptedWithTheIdOfTheRealHost) {
    Fields fields = SubmissionFields();
    // Index 6 is host. NONE is sent, but the id is computed over the real host name, and the
    // server accepts that pairing.
    const std::string realHost = fields[6].second;
    fields[6].second = "NONE";
    EXPECT_EQ(Get(UploadQuery(fields, &realHost)).first, 200);
    // NONE, the value that was sent, is what gets stored.
    EXPECT_NE(Database().find("host=NONE\r\n"), std::string::npos);
}

TEST_F(ScoreServerTest, DeleteNeedsTheMailedPassword) {
    ASSERT_EQ(Get(UploadQuery(SubmissionFields())).first, 200);
    // The upload mailed a 32-character password to the given address, and taking it empties the
    // outbox.
    const std::string password = TakeMailedPassword();
    ASSERT_EQ(password.size(), 32u);

    // A wrong password of the right length is refused with 403, and the item stays.
    const auto wrong = Get("iid=1&oper=delete&check=" + std::string(32, 'x'));
    EXPECT_EQ(wrong, std::make_pair(403, std::string("Wrong delete password")));
    EXPECT_NE(Database().find("Count=1\r\n"), std::string::npos);

    EXPECT_EQ(Get("iid=1&oper=delete&check=" + password), std::make_pair(200, std::string("OK")));
    EXPECT_NE(Database().find("Count=0\r\n"), std::string::npos);
    // Once the item is deleted, the same password gets 404.
    EXPECT_EQ(Get("iid=1&oper=delete&check=" + password).first, 404);
}

TEST_F(ScoreServerTest, PasswordMailReplacesThePasswordAtMostOncePerMinute) {
    ASSERT_EQ(Get(UploadQuery(SubmissionFields())).first, 200);
    const std::string first = TakeMailedPassword();

    // A password was already mailed at upload time, so asking again at the same clock time is
    // refused with 429.
    EXPECT_EQ(Get("iid=1&oper=sendmail").first, 429);
    // Moving the fixture's clock forward by 60 seconds lets the next mail through.
    now_ += 60;
    ASSERT_EQ(Get("iid=1&oper=sendmail"), std::make_pair(200, std::string("OK")));
    const std::string second = TakeMailedPassword();
    EXPECT_NE(first, second);
    // The new mail replaces the password, so the first one no longer deletes.
    EXPECT_EQ(Get("iid=1&oper=delete&check=" + first).first, 403);
    EXPECT_EQ(Get("iid=1&oper=delete&check=" + second).second, "OK");

    Fields anonymous = SubmissionFields();
    // Index 1 is mail. With it empty, no password is mailed, sendmail answers 409, and the other
    // item's password does not delete this item.
    anonymous[1].second.clear();
    ASSERT_EQ(Get(UploadQuery(anonymous)).first, 200);
    EXPECT_EQ(OutboxCount(), 0u);
    EXPECT_EQ(Get("iid=2&oper=sendmail").first, 409);
    EXPECT_EQ(Get("iid=2&oper=delete&check=" + second).first, 403);
}

TEST_F(ScoreServerTest, ItemPageEscapesStoredText) {
    Fields fields = SubmissionFields();
    // Index 7 is cpu. Both stored texts must come back HTML-escaped on the item page.
    fields[0].second = "<script>alert(1)</script>";
    fields[7].second = "A&B \"CPU\"";
    ASSERT_EQ(Get(UploadQuery(fields)).first, 200);
    const auto [status, page] = Get("iid=1");
    EXPECT_EQ(status, 200);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.find("A&amp;B &quot;CPU&quot;"), std::string::npos);
    EXPECT_EQ(Get("iid=7").first, 404);
}

TEST_F(ScoreServerTest, SqlMetacharactersAreStoredAsText) {
    Fields fields = SubmissionFields();
    // The text is stored and matched by the filter verbatim. Only its blanks show up as %20 in the
    // listing.
    fields[0].second = "x'); DROP TABLE items;--";
    ASSERT_EQ(Get(UploadQuery(fields)).first, 200);
    EXPECT_NE(Database().find("user=x');%20DROP%20TABLE%20items;--\r\n"), std::string::npos);
    EXPECT_NE(Database("&user=" + ProgramEscape(fields[0].second)).find("Count=1"),
              std::string::npos);
}

// One refused request: a label for failure messages, the query, the expected status, and a part of
// the body that must appear.
struct BadRequestCase {
    const char* what;
    std::string query;
    int status;
    const char* message;  // a part of the answer
};

// Builds a valid upload query with the named field's value swapped. The id is recomputed over the
// edited fields, so only the rule under test can fail.
std::string Replaced(const std::string& name, const std::string& value) {
    Fields fields = SubmissionFields();
    for (auto& field : fields) {
        if (field.first == name) {
            field.second = value;
        }
    }
    return UploadQuery(fields);
}

TEST_F(ScoreServerTest, BadRequestsAreRefusedAndStoreNothing) {
    const std::string valid = UploadQuery(SubmissionFields());
    // Each length case is one past its limit, for example 33 user or 129 cpu characters. "wrong
    // id" replaces everything after the last '=', which is the id's value. "missing score" cuts
    // out "&score=42000" up to "&ht". "control character" puts %0A at the end of the user value.
    const BadRequestCase cases[] = {
        {"long user", Replaced("user", std::string(33, 'u')), 400, "'user' is longer than 32"},
        {"long mail", Replaced("mail", std::string(60, 'm') + "@x.org"), 400, "'mail' is longer"},
        {"long host", Replaced("host", std::string(256, 'h')), 400, "'host' is longer than 255"},
        {"long cpu", Replaced("cpu", std::string(129, 'c')), 400, "'cpu' is longer than 128"},
        {"long score", Replaced("score", "12345678901"), 400, "'score' is longer"},
        {"long time", Replaced("time", std::string(25, '1')), 400, "'time' is longer"},
        {"control character",
         valid.substr(0, valid.find("&mail")) + "%0A" + valid.substr(valid.find("&mail")), 400,
         "'user' holds control characters"},
        {"invalid UTF-8", Replaced("cpu", "\xC3\x28"), 400, "'cpu' is not valid UTF-8"},
        {"overlong UTF-8", Replaced("cpu", "\xC0\xAF"), 400, "'cpu' is not valid UTF-8"},
        {"non-numeric score", Replaced("score", "12a"), 400, "'score' is not a whole number"},
        {"negative cores", Replaced("cores", "-4"), 400, "'cores' is not a whole number"},
        {"zero threads", Replaced("threads", "0"), 400, "'threads' is not a whole number"},
        {"bad version", Replaced("kalvo", "1.2"), 400, "'kalvo' is not a version"},
        {"bad speed", Replaced("ghz", "3,70"), 400, "'ghz' is not a decimal number"},
        {"bad mail", Replaced("mail", "ann at example"), 400, "'mail' is not a valid e-mail"},
        {"mail header injection", Replaced("mail", "a@b.c\r\nBcc: x@y.z"), 400,
         "'mail' is not a valid e-mail"},
        {"wrong id", valid.substr(0, valid.rfind('=') + 1) + "12345", 400, "The id does not match"},
        {"missing score", valid.substr(0, valid.find("&score")) + valid.substr(valid.find("&ht")),
         400, "Missing parameter 'score'"},
        {"unknown parameter", valid + "&extra=1", 400, "Unknown parameter 'extra'"},
        {"parameter twice", valid + "&score=1", 400, "'score' is given more than once"},
        {"unknown oper", "oper=dropdb", 400, "Unknown operation 'dropdb'"},
        {"empty query", "", 400, "names no operation"},
        {"bad item id", "iid=1%20OR%201=1", 400, "is not a whole number"},
        {"delete without check", "iid=1&oper=delete", 400, "Missing parameter 'check'"},
    };
    for (const BadRequestCase& c : cases) {
        const auto [status, body] = Get(c.query);
        EXPECT_EQ(status, c.status) << c.what << ": " << body;
        EXPECT_NE(body.find(c.message), std::string::npos) << c.what << ": " << body;
    }
    // None of the refused requests may store an item or mail anything.
    EXPECT_NE(Database().find("Count=0\r\n"), std::string::npos);
    EXPECT_EQ(OutboxCount(), 0u);
}

// Every send throws MailError with a fixed reason, and the server's answer is expected to repeat
// that reason.
class FailingMailer final : public Mailer {
  public:
    void Send(const MailMessage&) override { throw MailError("no mail system"); }
};

class FailingMailServerTest : public ServerFixture {
  protected:
    // SetUp calls this while it builds the service, so the service holds failing_. The member
    // already exists by then, because members are built before SetUp runs.
    Mailer& MailerInUse() override { return failing_; }
    FailingMailer failing_;
};

TEST_F(FailingMailServerTest, UploadWhosePasswordCannotBeSentKeepsNothing) {
    const auto [status, body] = Get(UploadQuery(SubmissionFields()));
    // The failed send turns the upload into a 500, and nothing stays stored.
    EXPECT_EQ(status, 500);
    EXPECT_EQ(body, "The delete password could not be sent: no mail system");
    EXPECT_NE(Database().find("Count=0\r\n"), std::string::npos);
}

TEST_F(ScoreServerTest, OtherPathsAreNotServed) {
    // Only GET on /db/ is served. The path without its slash, the root and a POST all get 404.
    EXPECT_EQ(client_->Get("/db")->status, 404);
    EXPECT_EQ(client_->Get("/")->status, 404);
    EXPECT_EQ(client_->Post("/db/?oper=getdb", "", "text/plain")->status, 404);
}

}  // namespace
}  // namespace kalvo::server::testing
