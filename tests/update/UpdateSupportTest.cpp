/*
 * Tests the helpers behind the update dialog and download: byte-size text, the confirmation
 * message, transfer progress and file signatures. The size and message tests run under an
 * EnglishLocale guard, because their expected texts use English digit grouping. The progress test
 * takes one TransferProgress through Begin, Work and End three times and calls Reset before each
 * later section. The signature test rewrites one temporary file and checks that a signature passes
 * only for the same bytes and the matching public key.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <stdexcept>

#include "tests/update/TestSigningKey.h"
#include "update/TransferProgress.h"
#include "update/UpdateSignature.h"
#include "update/UpdateTexts.h"

namespace kalvo::update {
namespace {

// Sets the default locale to US English for its own lifetime and puts back the earlier default
// when destroyed, so the expected separators hold whatever locale the test machine uses.
class EnglishLocale {
  public:
    EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocale() { QLocale::setDefault(previous_); }

  private:
    // Default-constructed before the constructor body runs, so it holds the default locale that
    // was in force before the switch.
    QLocale previous_;
};

// The cases mark each unit boundary. 1024 bytes still prints as bytes and 1025 prints as 1 KB.
// 1536 rounds to 2 KB. 1048576 is still 1,024 KB and 1572864 is 1.5 MB. 1073741824 stays in MB as
// 1,024.0.
TEST(FormatByteSize, EachUnitStartsAboveTheOneBelow) {
    const EnglishLocale english;
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1024, "1,024 bytes"},
        {1025, "1 KB"},
        {1536, "2 KB"},
        {1048576, "1,024 KB"},
        {1572864, "1.5 MB"},
        {1073741824, "1,024.0 MB"},
        {2415919104, "2.25 GB"},
    };
    for (const auto& c : cases) {
        // Streams the byte count into the failure output so that a failing case can be told apart.
        EXPECT_EQ(FormatByteSize(c.bytes), QLatin1String(c.text)) << c.bytes;
    }
}

TEST(ConfirmationMessage, LinksTheAnnouncementAndSaysWhetherTheProgramRestarts) {
    const EnglishLocale english;
    // A non-empty link and true as the last field make the message link the word "announced" and
    // add the restart sentence.
    EXPECT_EQ(
        ConfirmationMessage({"2.0.0.0", "Kalvo", 1572864, "https://kalvo.example.org/", true}),
        u"A new version 2.0.0.0 of <b>Kalvo</b> (1.5 MB) has been "
        u"<a href=\"https://kalvo.example.org/\">announced</a>. If you proceed, the "
        u"application will be restarted automatically.<br><br>Would you like to download "
        u"and install this update now?");
    // With an empty link and false, the message says "is available" and leaves out both the link
    // and the restart sentence.
    EXPECT_EQ(ConfirmationMessage({"2.0.0.0", "Kalvo", 100, "", false}),
              u"A new version 2.0.0.0 of <b>Kalvo</b> (100 bytes) is available. Would you like "
              u"to download and install this update now?");
}

TEST(TransferProgress, PercentagesAndCompletion) {
    TransferProgress progress;
    progress.Begin(100000);
    progress.Work(25000);
    EXPECT_EQ(progress.Info(), u"25% completed");
    EXPECT_TRUE(progress.Active());
    progress.End();
    EXPECT_FALSE(progress.Complete());  // 25 000 of 100 000 bytes

    // Beyond 21 MB the count times 100 no longer fits 32 bits.
    const qint64 large = 30 * 1024 * 1024;
    progress.Reset();
    progress.Begin(large);
    progress.Work(25 * 1024 * 1024);
    // 25 MiB of 30 MiB is 83.3 percent, shown truncated as 83%.
    EXPECT_EQ(progress.Info(), u"83% completed");
    // Working the full length before End makes Complete true, and after that Info is empty and
    // Active is false.
    progress.Work(large);
    progress.End();
    EXPECT_TRUE(progress.Complete());
    EXPECT_TRUE(progress.Info().isEmpty());
    EXPECT_FALSE(progress.Active());

    // Without an announced length every transfer counts as complete.
    progress.Reset();
    progress.Begin(0);
    progress.Work(500);
    progress.End();
    EXPECT_TRUE(progress.Complete());
}

TEST(UpdateSignature, OnlyTheSignedBytesWithTheRightKeyPass) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    // Each call truncates and rewrites the file. The QFile closes when the lambda returns, so the
    // bytes are on disk before the next verification.
    const auto write = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write("release\n");
    const QString signature = SignFile(path, test::TestSecretKey());
    EXPECT_NO_THROW(VerifyFileSignature(path, signature, test::TestPublicKey(), "f"));
    // A newly generated public key, the signature text "!!" and an empty key must each throw
    // runtime_error.
    EXPECT_THROW(VerifyFileSignature(path, signature, MakeSigningKeyPair().publicKey, "f"),
                 std::runtime_error);
    EXPECT_THROW(VerifyFileSignature(path, QStringLiteral("!!"), test::TestPublicKey(), "f"),
                 std::runtime_error);
    EXPECT_THROW(VerifyFileSignature(path, signature, QByteArray(), "f"), std::runtime_error);
    // Same length with only the last byte changed, so the earlier signature must no longer match.
    write("release!");
    EXPECT_THROW(VerifyFileSignature(path, signature, test::TestPublicKey(), "f"),
                 std::runtime_error);

    // A fresh pair signs and checks the empty file too.
    write("");
    const SigningKeyPair pair = MakeSigningKeyPair();
    EXPECT_NO_THROW(VerifyFileSignature(path, SignFile(path, pair.secretKey), pair.publicKey, "f"));
}

}  // namespace
}  // namespace kalvo::update
