/*
 * Tests ScoreProtocol, the client side of the score server: endpoint parsing, URL building with
 * escaped values, answer classification and proxy handling. It runs first against a
 * RecordingClient that stores each URL and returns a fixed answer, then through QtHttpClient
 * against a live server fixture and stub HTTP servers. Before each request the protocol asks its
 * proxy callback and passes the result to the client, then sends a GET and classifies the answer.
 * Download faults must leave the earlier database copy as it was, and error texts must never
 * contain a delete password.
 */
#include <gtest/gtest.h>

#include <QTcpServer>
#include <atomic>
#include <chrono>

#include "OnlineTestSupport.h"
#include "online/DatabaseCopyFile.h"
#include "online/QtHttpClient.h"
#include "online/ScoreDatabase.h"
#include "online/ScoreProtocol.h"
#include "online/Submission.h"

namespace kalvo::online::testing {
namespace {

using server::testing::ServerFixture;

// Records what the protocol asks of its client.
class RecordingClient final : public HttpClient {
  public:
    // Starts from "unset" and -1, so a test can tell a cleared proxy (empty host, port 0) from one
    // that was never set.
    void SetProxy(const QString& host, int port) override {
        proxyHost = host;
        proxyPort = port;
    }
    QString ProxyHost() const override { return proxyHost; }
    int ProxyPort() const override { return proxyPort; }
    // Keeps every URL in order and always returns the same answer, 200 with "OK" by default, so
    // each request counts as a success.
    HttpResponse Get(const QString& url) override {
        urls << url;
        return answer;
    }
    QString proxyHost = QStringLiteral("unset");
    int proxyPort = -1;
    QStringList urls;
    HttpResponse answer{200, "OK"};
};

// A port other than 80, so the built URLs show the ":8431" part.
const ScoreEndpoint kEndpoint{QStringLiteral("scores.example"), 8431};

// Host names, IPv4 and bracketed IPv6 are accepted with an optional port from 1 to 65535, and 80
// is the default. Blanks, user info, a path, query or fragment, a leading dash or a bad port throw
// std::runtime_error, and QueryBase leaves the port out when it is 80.
TEST(ScoreEndpointTest, AddressesAreHostAndPortOnly) {
    const std::tuple<const char*, const char*, int> valid[] = {
        {"example.org", "example.org", 80},
        {"127.0.0.1:8431", "127.0.0.1", 8431},
        {"[::1]:9000", "[::1]", 9000},
        {"a-b.c:65535", "a-b.c", 65535},
    };
    for (const auto& [text, host, port] : valid) {
        const ScoreEndpoint endpoint = ParseScoreEndpoint(QString::fromLatin1(text));
        EXPECT_EQ(endpoint.host, QString::fromLatin1(host)) << text;
        EXPECT_EQ(endpoint.port, port) << text;
    }
    for (const char* text : {"", "host:0", "host:65536", "a b", "h/x", "user@h", "h:8x", "-h",
                             "h:80/db", "h?x=1", "h#f"}) {
        EXPECT_THROW(ParseScoreEndpoint(QString::fromLatin1(text)), std::runtime_error) << text;
    }
    EXPECT_EQ(ScoreEndpoint({"h", 80}).QueryBase(), u"http://h/db/?"_qs);
    EXPECT_EQ(ScoreEndpoint({"h", 81}).QueryBase(), u"http://h:81/db/?"_qs);
}

// The environment value beats the setting unless it is blank (" " counts as unset), and with
// neither present the build default is used.
TEST(ScoreEndpointTest, EnvironmentBeatsSettingBeatsBuildDefault) {
    EXPECT_EQ(ResolveScoreEndpoint(u"set:1"_qs, u"env:2"_qs).host, u"env"_qs);
    EXPECT_EQ(ResolveScoreEndpoint(u"set:1"_qs, u" "_qs).host, u"set"_qs);
    EXPECT_EQ(ResolveScoreEndpoint(std::nullopt, std::nullopt).Authority(), DefaultScoreServer());
}

// A trailing line end, another letter case, a leading blank or a status other than 200 all fail,
// and a failure carries the body as its error, so an empty body gives an empty error.
TEST(ScoreProtocolTest, OnlyAnExactOkWithStatus200Succeeds) {
    const std::tuple<int, QByteArray, bool> cases[] = {
        {200, "OK", true}, {200, "OK\r\n", false}, {200, "ok", false},
        {200, "", false},  {201, "OK", false},     {200, " OK", false},
    };
    for (const auto& [status, body, success] : cases) {
        const RequestOutcome outcome = ClassifyAnswer({status, body});
        EXPECT_EQ(outcome.success, success) << status << body.constData();
        EXPECT_EQ(outcome.error, success ? QString() : QString::fromUtf8(body));
    }
}

// Each "key=value" line has its value escaped: blanks first become %20 and the whole value is then
// percent-encoded, so a blank arrives as %2520 while '%' and '@' are encoded once (%25, %40). The
// user name is trimmed first, and plain values such as vendor=0 pass unchanged.
TEST(ScoreProtocolTest, UrlsCarryEscapedValues) {
    RecordingClient client;
    ScoreProtocol protocol(client, kEndpoint, NoProxy);
    const QStringList lines = {u"vendor=0"_qs, u"host=my box"_qs, u"cpu=X @ 2GHz"_qs, u"id=99"_qs};
    EXPECT_EQ(protocol.UploadUrl(u" a b "_qs, u"50%"_qs, lines, false),
              u"http://scores.example:8431/db/?user=a%2520b&mail=50%25&vendor=0"
              "&host=my%2520box&cpu=X%2520%40%25202GHz&id=99"_qs);
    // With the host left out, the host line's value becomes NONE whatever the case of its key, and
    // the key keeps its spelling; empty user and mail still send their keys.
    EXPECT_EQ(protocol.UploadUrl({}, {}, {u"HOST=x"_qs}, true),
              u"http://scores.example:8431/db/?user=&mail=&HOST=NONE"_qs);
    EXPECT_EQ(protocol.ItemPageUrl(u"12"_qs), u"http://scores.example:8431/db/?iid=12"_qs);
    // A crafted id cannot add parameters.
    EXPECT_EQ(protocol.ItemPageUrl(u"1&oper=delete"_qs),
              u"http://scores.example:8431/db/?iid=1%26oper%3Ddelete"_qs);
    // The user is added only when the list is for My Submissions.
    EXPECT_EQ(protocol.DatabaseUrl(false, u"a b"_qs),
              u"http://scores.example:8431/db/?oper=getdb"_qs);
    EXPECT_EQ(protocol.DatabaseUrl(true, u"a b"_qs),
              u"http://scores.example:8431/db/?oper=getdb&user=a%2520b"_qs);

    // The password is trimmed of blanks and tabs and escaped like upload values ("p&w d" gives
    // p%26w%2520d), then added with oper=delete to the item URL; the password request adds
    // oper=sendmail, and the client gets both in that order.
    EXPECT_TRUE(protocol.DeleteSubmission(u"http://h/db/?iid=1"_qs, u"  p&w d\t"_qs).success);
    EXPECT_TRUE(protocol.RequestDeletePassword(u"http://h/db/?iid=1"_qs).success);
    EXPECT_EQ(client.urls.mid(0),
              QStringList({u"http://h/db/?iid=1&oper=delete&check=p%26w%2520d"_qs,
                           u"http://h/db/?iid=1&oper=sendmail"_qs}));
}

// The callback is read again for each request: an enabled proxy is passed on with its host and
// port, and a default SystemProxy clears the client to an empty host and port 0.
TEST(ScoreProtocolTest, ProxyIsSetOrClearedBeforeEveryRequest) {
    RecordingClient client;
    update::SystemProxy proxy{true, QStringLiteral("proxy.lan"), 3128};
    ScoreProtocol protocol(client, kEndpoint, [&] { return proxy; });
    protocol.RequestDeletePassword(u"http://h/db/?iid=1"_qs);
    EXPECT_EQ(client.proxyHost, u"proxy.lan"_qs);
    EXPECT_EQ(client.proxyPort, 3128);
    proxy = {};
    protocol.RequestDeletePassword(u"http://h/db/?iid=1"_qs);
    EXPECT_EQ(client.proxyHost, QString());
    EXPECT_EQ(client.proxyPort, 0);
}

// The client against the real score server.
class ScoreProtocolServerTest : public ServerFixture {
  protected:
    ScoreEndpoint Endpoint() const { return {QStringLiteral("127.0.0.1"), port_}; }

    // Downloads into the shared copy_ file, then reads that file back and loads it with obsolete
    // records hidden, so the result is what the results page would list.
    std::vector<OnlineResultItem> Download(bool mySubmissions, const QString& user) {
        QtHttpClient client(kDownloadReadTimeoutMs, kMaxDatabaseBytes);
        ScoreProtocol(client, Endpoint(), NoProxy)
            .DownloadScoreDatabase(mySubmissions, user, copy_);
        std::vector<OnlineResultItem> items;
        LoadScoreDatabase(IniDocument(copy_.Read()), false, u"2.0.0.0"_qs,
                          [&](OnlineResultItem item) { items.push_back(std::move(item)); });
        return items;
    }

    // Sends a fixed submission built by BuildSubmission in which only name, mail and host vary;
    // after a download the score 4321 and 2400 MHz appear as score "4321" and ghz "2.40".
    RequestOutcome Upload(const QString& name, const QString& mail, const QString& host) {
        SubmissionInput input;
        input.vendor = 1;
        input.cores = u"4"_qs;
        input.threads = u"8"_qs;
        input.version = u"1.2.0.7"_qs;
        input.host = host;
        input.cpu = u"Intel(R) Core(TM)2 CPU  6600 @ 2.40GHz"_qs;
        input.score = 4321;
        input.maxMHz = 2400;
        input.now = QDateTime(QDate(2025, 1, 2), QTime(12, 0));
        QtHttpClient client(kDialogReadTimeoutMs, kMaxAnswerBytes);
        return ScoreProtocol(client, Endpoint(), NoProxy)
            .UploadScore(name, mail, BuildSubmission(input), false);
    }

    DatabaseCopyFile copy_;
};

// The first upload has a mail address, so the server mails a delete password that the fixture
// hands over; the second has none. A wrong password gets the server's 403 text, a second password
// request within a minute fails until the fixture clock moves on 60 seconds, the new password
// replaces the first, and blanks around it are trimmed before it is sent.
TEST_F(ScoreProtocolServerTest, UploadListDeleteRoundTrip) {
    ASSERT_EQ(Upload(u" Ann Lee "_qs, u"ann@example.org"_qs, u"lab pc"_qs).error, QString());
    const std::string password = TakeMailedPassword();
    ASSERT_EQ(Upload(u"Bob"_qs, {}, u"other"_qs).error, QString());

    std::vector<OnlineResultItem> all = Download(false, {});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, u"Intel Core2 CPU 6600"_qs);
    EXPECT_EQ(all[0].user, u"Ann Lee"_qs);
    EXPECT_EQ(all[0].host, u"lab pc"_qs);
    EXPECT_EQ(all[0].ghz, u"2.40"_qs);
    EXPECT_EQ(all[0].score, u"4321"_qs);
    EXPECT_EQ(all[0].id, u"1"_qs);

    const std::vector<OnlineResultItem> mine = Download(true, u"Ann Lee"_qs);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].mail, u"ann@example.org"_qs);

    QtHttpClient client(kDialogReadTimeoutMs, kMaxAnswerBytes);
    ScoreProtocol protocol(client, Endpoint(), NoProxy);
    const QString item = protocol.ItemPageUrl(mine[0].id);
    const RequestOutcome wrong = protocol.DeleteSubmission(item, QString(31, u'x'));
    EXPECT_FALSE(wrong.success);
    EXPECT_EQ(wrong.error, u"HTTP 403 Forbidden: Wrong delete password"_qs);

    EXPECT_FALSE(protocol.RequestDeletePassword(item).success) << "one e-mail a minute";
    now_ += 60;
    EXPECT_TRUE(protocol.RequestDeletePassword(item).success);
    const std::string mailed = TakeMailedPassword();
    EXPECT_FALSE(protocol.DeleteSubmission(item, QString::fromStdString(password)).success)
        << "a new password replaces the old one";
    EXPECT_TRUE(protocol.DeleteSubmission(item, u"  "_qs + QString::fromStdString(mailed) + u" "_qs)
                    .success);
    EXPECT_EQ(Download(false, {}).size(), 1u);
}

// With the host left out the server stores NONE, yet BuildSubmission made the id line from the
// real host, so the same lines sent again with the host are accepted too.
TEST_F(ScoreProtocolServerTest, LeftOutHostSendsNoneWithTheRealHostsId) {
    SubmissionInput input;
    input.cores = input.threads = u"1"_qs;
    input.version = u"1.2.0.7"_qs;
    input.host = u"secret-host"_qs;
    input.now = QDateTime::currentDateTime();
    const QStringList lines = BuildSubmission(input);
    QtHttpClient client(kDialogReadTimeoutMs, kMaxAnswerBytes);
    ScoreProtocol protocol(client, Endpoint(), NoProxy);
    ASSERT_TRUE(protocol.UploadScore({}, {}, lines, true).success);
    EXPECT_EQ(Download(false, {}).at(0).host, u"NONE"_qs);
    // The id was made with the real host name: sent with it, it matches as well.
    EXPECT_TRUE(protocol.UploadScore({}, {}, lines, false).success);
}

// The request as it reached a server.
struct SeenRequest {
    std::string target;
    httplib::Headers headers;
};

// The stub keeps the raw target and headers of its one request, so the check sees the exact
// escaping QtHttpClient puts on the wire, and every entry of kRequestHeaders must arrive with its
// value.
TEST(QtHttpClientTest, SendsTheThreeHeadersAndTheQueryUnchanged) {
    SeenRequest seen;
    StubServer stub([&](const httplib::Request& request, httplib::Response& response) {
        seen = {request.target, request.headers};
        response.set_content("OK", "text/plain");
    });
    QtHttpClient client(kDialogReadTimeoutMs, kMaxAnswerBytes);
    ScoreProtocol protocol(client, stub.Endpoint(), NoProxy);
    ASSERT_TRUE(protocol.UploadScore(u"a b"_qs, u"x@y"_qs, {u"cpu=(R)!*'\"~&"_qs}, false).success);
    // Qt writes "~" plain and escapes the double quote: one decoding gives the same text.
    EXPECT_EQ(seen.target, "/db/?user=a%2520b&mail=x%40y&cpu=(R)!*'%22~%26");
    for (const HttpHeader& header : kRequestHeaders) {
        const auto found = seen.headers.find(header.name);
        ASSERT_NE(found, seen.headers.end()) << header.name;
        EXPECT_EQ(found->second, header.value);
    }
}

// Each fault ends the download with its message and leaves the copy as it was.
TEST(QtHttpClientTest, DownloadFaultsKeepThePreviousCopy) {
    // Atomic so the handler can safely read the mode that the test writes between downloads.
    std::atomic<int> mode{0};
    StubServer stub([&](const httplib::Request&, httplib::Response& response) {
        switch (mode.load()) {
            case 0:
                response.set_content("[Main]\nCount=0\n", "text/plain");
                break;
            case 1:  // stalls after the headers
                // Waits 800 ms before it finishes, longer than the 200 ms read timeout given to
                // the client below.
                response.set_chunked_content_provider(
                    "text/plain", [](std::size_t, httplib::DataSink& sink) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(800));
                        sink.done();
                        return true;
                    });
                break;
            case 2:
                response.status = 500;
                response.set_content("", "text/plain");
                break;
            case 3: {  // 50 MB
                // 50 << 20 bytes is 50 MB, above the 16384 KB limit named in the expected error;
                // the provider just repeats a 64 KB block of 'x'.
                const std::size_t size = 50u << 20;
                response.set_content_provider(
                    size, "text/plain",
                    [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                        static const std::string chunk(64 * 1024, 'x');
                        (void)offset;
                        return sink.write(chunk.data(), std::min(length, chunk.size()));
                    });
                break;
            }
        }
    });
    DatabaseCopyFile copy;
    QtHttpClient client(200, kMaxDatabaseBytes);
    ScoreProtocol protocol(client, stub.Endpoint(), NoProxy);
    // This first download succeeds and fixes the file name and content that every fault must leave
    // unchanged.
    protocol.DownloadScoreDatabase(false, {}, copy);
    const QString name = copy.FileName();
    ASSERT_EQ(copy.Read(), QByteArray("[Main]\nCount=0\n"));

    const std::pair<int, const char*> faults[] = {
        {1, "Read timed out"}, {2, "HTTP 500"}, {3, "larger than 16384 KB"}};
    for (const auto& [fault, message] : faults) {
        mode = fault;
        try {
            protocol.DownloadScoreDatabase(false, {}, copy);
            ADD_FAILURE() << "no error for fault " << fault;
        } catch (const HttpError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
        // The file name stays the same as well, so a failed download does not swap in a new file.
        EXPECT_EQ(copy.FileName(), name);
        EXPECT_EQ(copy.Read(), QByteArray("[Main]\nCount=0\n")) << fault;
    }
}

// Listening on a port and then closing it gives a free port for a refused connection, and a second
// stub answers 502 with no body. In both cases the error names the fault, and the password carried
// in the delete URL must not appear in it.
TEST(QtHttpClientTest, RefusedConnectionAndErrorsNeverShowThePassword) {
    // A port that was free a moment ago and has no listener now.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int port = probe.serverPort();
    probe.close();
    const QString password = u"S3cretS3cretS3cretS3cretS3cret1"_qs;

    StubServer failing(
        [](const httplib::Request&, httplib::Response& response) { response.status = 502; });
    QtHttpClient client(kDialogReadTimeoutMs, kMaxAnswerBytes);
    ScoreProtocol refused(client, {u"127.0.0.1"_qs, port}, NoProxy);
    const RequestOutcome outcome = refused.DeleteSubmission(refused.ItemPageUrl(u"1"_qs), password);
    EXPECT_FALSE(outcome.success);
    EXPECT_TRUE(outcome.error.startsWith(u"Connection refused"_qs)) << outcome.error.toStdString();
    EXPECT_FALSE(outcome.error.contains(password));

    ScoreProtocol broken(client, failing.Endpoint(), NoProxy);
    const RequestOutcome failed = broken.DeleteSubmission(broken.ItemPageUrl(u"1"_qs), password);
    EXPECT_TRUE(failed.error.startsWith(u"HTTP 502"_qs)) << failed.error.toStdString();
    EXPECT_FALSE(failed.error.contains(password));
}

}  // namespace
}  // namespace kalvo::online::testing
