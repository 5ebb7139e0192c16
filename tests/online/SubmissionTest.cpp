/*
 * Tests BuildSubmission, which turns a SubmissionInput into the twelve key=value lines sent on
 * upload, and SubmissionChecksum, whose CRC-32 over the first ten lines becomes the id line.
 * SampleInput gives a complete input that each test changes one field at a time.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "online/Submission.h"
#include "update/UpdateCatalog.h"

namespace kalvo::online {
namespace {

SubmissionInput SampleInput() {
    SubmissionInput input;
    input.vendor = 0;
    input.cores = QStringLiteral("2");
    input.threads = QStringLiteral("4");
    input.version = QStringLiteral("2.0.1.96");
    input.host = QStringLiteral("box");
    input.cpu = QStringLiteral("Intel(R) Core(TM)2 CPU  6600 @ 2.40GHz");
    input.score = 1234;
    input.hyperThreadingCapable = true;
    input.applThreadCount = 4;
    input.coreCount = 2;
    input.maxMHz = 2933;
    input.now = QDateTime(QDate(2025, 1, 2), QTime(12, 0));
    return input;
}

TEST(SubmissionTest, TwelveLinesWithDotDecimalsAndTheChecksumOfTheFirstTen) {
    // English and German must give the same lines, with dot decimals in "ghz=2.93"; the time line
    // is the day count for noon on the sample day.
    for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::German)}) {
        QLocale::setDefault(locale);
        const QStringList lines = BuildSubmission(SampleInput());
        // CRC-32 of the ten lines is 4246191484, -48775812 as a signed number.
        EXPECT_EQ(lines,
                  QStringList({"vendor=0", "cores=2", "threads=4", "kalvo=2.0.1.96", "host=box",
                               "cpu=Intel(R) Core(TM)2 CPU  6600 @ 2.40GHz", "score=1234", "ht=1",
                               "ghz=2.93", "speed=2933", "time=45659.5", "id=48775812"}))
            << locale.name().toStdString();
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The ht line is 1 only when the processor is capable and threads divided by cores, in integer
// division, is above one; zero cores gives 0 and no division by zero. Index 7 is the ht line.
TEST(SubmissionTest, HyperThreadingNeedsCapabilityAndMoreThanOneThreadPerCore) {
    struct Case {
        bool capable;
        int threads;
        int cores;
        const char* line;
    };
    const Case cases[] = {
        {true, 4, 2, "ht=1"}, {false, 4, 2, "ht=0"},
        {true, 2, 2, "ht=0"}, {true, 3, 2, "ht=0"},  // integer division: 3 / 2 = 1
        {true, 4, 0, "ht=0"},
    };
    for (const Case& c : cases) {
        SubmissionInput input = SampleInput();
        input.hyperThreadingCapable = c.capable;
        input.applThreadCount = c.threads;
        input.coreCount = c.cores;
        EXPECT_EQ(BuildSubmission(input)[7], QString::fromLatin1(c.line))
            << c.capable << ' ' << c.threads << '/' << c.cores;
    }
}

// Each line is hashed with "\r\n" after it, as UTF-8, and the checksum prints the size of the
// signed result without its sign; an empty list gives "0".
TEST(SubmissionTest, ChecksumIsThePositiveSignedCrc) {
    EXPECT_EQ(SubmissionChecksum({}), QStringLiteral("0"));
    // CRC-32 of "a\r\n" is 0xE32FEF56, -483397802 as a signed number.
    EXPECT_EQ(SubmissionChecksum({QStringLiteral("a")}), QStringLiteral("483397802"));
    // Non-ASCII text counts by its UTF-8 bytes: CRC-32 of "\xC3\xA9\r\n" is 0xC66E6F48.
    EXPECT_EQ(SubmissionChecksum({QString(QChar(233))}), QStringLiteral("965841080"));
}

TEST(SubmissionTest, TheTimeLineCountsDaysFromTheEndOf1899) {
    using update::DateTimeToDays;
    EXPECT_EQ(DateTimeToDays(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    // Whole days plus the fraction of a day: six hours into day 2 gives 2.25.
    EXPECT_EQ(DateTimeToDays(QDateTime(QDate(1900, 1, 1), QTime(6, 0))), 2.25);
    EXPECT_EQ(DateTimeToDays(QDateTime(QDate(2025, 1, 2), QTime(18, 0))), 45659.75);
}

}  // namespace
}  // namespace kalvo::online
