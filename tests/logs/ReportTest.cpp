/*
 * Checks the report module. ReportText lays out a fixed series of sections from ReportInputs.
 * SaveReport writes the lines with CR LF endings, replaces the whole file, and throws
 * std::runtime_error naming the path when it cannot create or finish the file. AutoSaveLogs tries
 * a second path when the first fails and returns the path it wrote, or an empty string.
 * AutoLogFile and FallbackLogFile derive the log paths from the program path. Some tests change
 * process-wide state (default locale, file size limit, SIGXFSZ handling, environment) that later
 * tests in the same process share.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <csignal>
#include <stdexcept>

#include "logs/Report.h"

namespace kalvo {
namespace {

// Fixed inputs for the report as it stands right after start-up: one run-log line and no results.
ReportInputs StartupInputs() {
    ReportInputs in;
    in.caption = QStringLiteral("Kalvo Processor Stress Test");
    in.version = QStringLiteral("1.0.0.0");
    in.generated = QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7));
    in.processorName = QStringLiteral("Intel(R) Core(TM)2 CPU 6600 @ 2.40GHz");
    in.featureSummary = QStringLiteral("MMX, SSE, SSE2, SSE3, SSSE3");
    in.cores = QStringLiteral("2");
    in.clockMHz = QStringLiteral("2400");
    in.threads = QStringLiteral("2");
    in.runLog = {QStringLiteral("Application initialized.")};
    return in;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST(ReportText, RightAfterStartUp) {
    // The date line is rendered through the default locale, so it is pinned to US English to give
    // month/day/year order and a 12-hour clock on any machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList lines = ReportText(StartupInputs());
    const QStringList expected = {
        "Kalvo Processor Stress Test: 1.0.0.0",
        "Report generated: 12/13/26 9:05:07\u202fAM",
        "",
        "Intel(R) Core(TM)2 CPU 6600 @ 2.40GHz",
        "MMX, SSE, SSE2, SSE3, SSSE3",
        "Running 2 Cores at 2400 MHz (2 Threads).",
        "",
        "*** Execute Log ***",
        "Application initialized.",
        "",
        "*** Results Log ***",
        "",
        "*** End of File ***",
    };
    // Sizes are compared first so that indexing expected[i] below never runs past its end.
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i == 1) {
            // The locale's long time format differs between Qt's locale data versions.
            EXPECT_TRUE(lines[i].startsWith("Report generated: 12/13/26 9:05:07")) << i;
            continue;
        }
        // Converting to std::string makes gtest print both sides readably on a mismatch, and the
        // streamed index tells which line differs.
        EXPECT_EQ(lines[i].toStdString(), expected[i].toStdString()) << i;
    }
}

TEST(SaveReport, EndsEveryLineWithCrLfAndKeepsTabs) {
    QTemporaryDir dir;
    const QString path = dir.filePath("report.txt");
    SaveReport(path, {"a\tb", "", "Caf\u00e9 \u00ae"});
    // Every line, the empty one and the last included, ends in CR LF, and the tab is written
    // unchanged.
    EXPECT_EQ(ReadAll(path), QByteArray("a\tb\r\n\r\nCaf\xc3\xa9 \xc2\xae\r\n"));
    // Replacing leaves only the new report.
    SaveReport(path, {"x"});
    EXPECT_EQ(ReadAll(path), QByteArray("x\r\n"));
}

TEST(SaveReport, UncreatableFileIsNamedInTheError) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("no/such/folder/report.txt");
    try {
        SaveReport(missing, {"x"});
        // FAIL() is reached only if SaveReport returns; the missing folders are not created, so
        // the save must throw.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + missing.toStdString());
    }
}

TEST(SaveReport, FailedWriteKeepsTheGoodReport) {
    QTemporaryDir dir;
    const QString path = dir.filePath("report.txt");
    SaveReport(path, {"good"});
    // A file size limit makes every write past 16 bytes fail, as on a full disk.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // By default a write past RLIMIT_FSIZE raises SIGXFSZ and ends the process; ignoring it turns
    // the oversized write into an ordinary failed write that SaveReport can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    tiny.rlim_cur = 16;
    // The old report is 6 bytes and fits under 16, while the new one of 1002 bytes cannot.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    bool threw = false;
    try {
        SaveReport(path, {QString(1000, QChar('x'))});
    } catch (const std::runtime_error& e) {
        threw = true;
        // Only the presence of the path in the message is checked, not its wording.
        EXPECT_NE(std::string(e.what()).find(path.toStdString()), std::string::npos);
    }
    // The limit is lifted before the checks so that later tests in the process can write normally.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(threw);
    EXPECT_EQ(ReadAll(path), QByteArray("good\r\n"));
    // The failed save leaves no extra file beside the report.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.txt"});
}

TEST(AutoSaveLogs, FallsBackWhenTheProgramFolderIsNotWritable) {
    QTemporaryDir dir;
    const QString blocked = dir.filePath("not-a-folder");
    // A regular file where the folder should be makes every path below it uncreatable, whatever
    // the user's rights.
    QFile(blocked).open(QIODevice::WriteOnly);  // a file where the folder should be
    const QString fallback = dir.filePath("state/kalvo/kalvo.log");
    const QString written = AutoSaveLogs({"line"}, blocked + "/kalvo.log", fallback);
    // The return value tells which place got the report, and the fallback's missing folders are
    // created along the way.
    EXPECT_EQ(written, fallback);
    EXPECT_EQ(ReadAll(fallback), QByteArray("line\r\n"));
    // Neither place writable: nothing is thrown and nothing written.
    EXPECT_TRUE(AutoSaveLogs({"line"}, blocked + "/a.log", blocked + "/b/c.log").isEmpty());
}

TEST(LogFiles, NamedAfterTheProgram) {
    // The program's folder is kept and its extension, if any, becomes ".log": both "kalvo" and
    // "kalvo.bin" give "kalvo.log".
    EXPECT_EQ(AutoLogFile("/opt/kalvo/bin/kalvo"), "/opt/kalvo/bin/kalvo.log");
    EXPECT_EQ(AutoLogFile("/opt/kalvo/kalvo.bin"), "/opt/kalvo/kalvo.log");
    qputenv("XDG_STATE_HOME", "/var/tmp/state");
    EXPECT_EQ(FallbackLogFile("/opt/kalvo/bin/kalvo"), "/var/tmp/state/kalvo/kalvo.log");
    // A relative XDG_STATE_HOME is not used; the home folder's .local/state takes its place.
    qputenv("XDG_STATE_HOME", "relative");
    EXPECT_EQ(FallbackLogFile("/usr/bin/kalvo"),
              QDir::homePath() + "/.local/state/kalvo/kalvo.log");
    // The variable is removed so that later tests do not see it.
    qunsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace kalvo
