// Score server answers that are not what the protocol expects: endless, dripping, binary,
// over-long. Each ends with a message or reads as no results, and never blocks for good.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <random>

#include "OnlineTestSupport.h"
#include "online/DatabaseCopyFile.h"
#include "online/QtHttpClient.h"
#include "online/ScoreDatabase.h"
#include "online/ScoreProtocol.h"

namespace kalvo::online::testing {
namespace {

// The chunks a stub sends: `chunk` every `pauseMs`, for ever (until the client goes away).
httplib::Server::Handler Endless(std::string chunk, int pauseMs) {
    return [chunk, pauseMs](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider(
            "text/plain", [chunk, pauseMs](std::size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                return sink.write(chunk.data(), chunk.size());
            });
    };
}

TEST(BadAnswer, EndlessOrDrippingAnswersEndWithAMessage) {
    struct Case {
        const char* what;
        httplib::Server::Handler handler;
        const char* message;
    };
    const Case cases[] = {
        // No length announced, and it never stops: the size limit ends it.
        {"endless stream", Endless(std::string(64 * 1024, 'x'), 0), "larger than 64 KB"},
        // A byte now and then: the read time-out never runs out, the answer's time limit does.
        {"dripping answer", Endless("x", 50), "did not end within 3 s"},
    };
    for (const Case& c : cases) {
        StubServer stub(c.handler);
        QtHttpClient client(kDownloadReadTimeoutMs, kMaxAnswerBytes, 3000);
        ScoreProtocol protocol(client, stub.Endpoint(), NoProxy);
        DatabaseCopyFile copy;
        QElapsedTimer clock;
        clock.start();
        try {
            protocol.DownloadScoreDatabase(false, {}, copy);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const HttpError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
        EXPECT_LT(clock.elapsed(), 10000) << c.what;
    }
}

// Reads a downloaded database the way the results list does.
int RecordsOf(const QByteArray& document) {
    int records = 0;
    LoadScoreDatabase(IniDocument(document), true, QStringLiteral("1.2.0.0"),
                      [&records](const OnlineResultItem&) { ++records; });
    return records;
}

TEST(BadAnswer, BinaryOrOverlongDatabasesReadAsFewOrNoResults) {
    std::mt19937 random(7);
    std::string binary(1 << 20, '\0');
    for (char& c : binary) {
        c = static_cast<char>(random());
    }
    const std::string overlong =
        "[Main]\r\nCount=1\r\n[Item_0]\r\ncpu=" + std::string(8 << 20, 'x') + "\r\nscore=1" +
        std::string(400, '0') + "\r\n";
    const std::string wildCount = "[Main]\r\nCount=99999999999999999999\r\n";

    std::string body;
    StubServer stub([&body](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, "application/octet-stream");
    });
    QtHttpClient client(5000, kMaxDatabaseBytes);
    ScoreProtocol protocol(client, stub.Endpoint(), NoProxy);

    body = binary;
    DatabaseCopyFile copy;
    protocol.DownloadScoreDatabase(false, {}, copy);
    ASSERT_EQ(copy.Read().size(), static_cast<qsizetype>(binary.size()));
    EXPECT_EQ(RecordsOf(copy.Read()), 0);

    // A value longer than the reader keeps is cut; a number of 400 digits is no number.
    body = overlong;
    protocol.DownloadScoreDatabase(false, {}, copy);
    const IniDocument document(copy.Read());
    EXPECT_EQ(document.Value("Item_0", "cpu", {}).size(), IniDocument::kMaxValueLength);
    EXPECT_THROW(RecordsOf(copy.Read()), std::runtime_error);

    // A count that is no 32-bit number reads as no results.
    body = wildCount;
    protocol.DownloadScoreDatabase(false, {}, copy);
    EXPECT_EQ(RecordsOf(copy.Read()), 0);
}

}  // namespace
}  // namespace kalvo::online::testing
