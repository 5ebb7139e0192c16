// kalvo-cli test and bench as a user runs them: exit statuses, the printed lines, and the
// report files they write.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "../QStringPrinting.h"
#include "cpu/HardwareDriver.h"
#include "cpu/HostMachine.h"
#include "cpu/ProcessorPage.h"
#include "update/ProgramVersion.h"

namespace kalvo::cli {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// The exit code and the captured output of one kalvo-cli run.
struct CliRun {
    int exitCode = -1;
    QString out, err;
};

// QProcess needs a QCoreApplication. It is created once, and argc and argv are static because
// QCoreApplication keeps referring to them for its whole lifetime.
void EnsureApplication() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "cli_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }
}

// KALVO_CLI is the program's path. Failures are recorded with EXPECT rather than ASSERT, so a
// timed-out or crashed run still returns its codes and output for the caller's checks.
CliRun KalvoCli(const QStringList& arguments, int timeoutMs = 60000) {
    EnsureApplication();
    QProcess process;
    process.start(QStringLiteral(KALVO_CLI), arguments);
    EXPECT_TRUE(process.waitForFinished(timeoutMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A line terminator at the end of the file leaves an empty last element after split, which is
// dropped. crlf picks CR LF for reports written with Windows line ends.
QStringList ReadLines(const QString& fileName, bool crlf) {
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    const QString text = QString::fromLocal8Bit(file.readAll());
    QStringList lines = text.split(crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    if (!lines.isEmpty() && lines.constLast().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// On a parse error the failure is recorded and document.object() is empty, so later lookups fail
// their checks instead of crashing.
QJsonObject ReadJson(const QString& fileName) {
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

// Non-string elements come back as empty strings, and a value that is not an array gives an empty
// list.
QStringList Strings(const QJsonValue& value) {
    QStringList lines;
    for (const QJsonValue& line : value.toArray()) {
        lines << line.toString();
    }
    return lines;
}

// The lines of the report's section under the heading `from`, without the empty line that
// separates it from the next heading.
QStringList Section(const QStringList& report, const QString& from) {
    QStringList lines;
    for (qsizetype i = report.indexOf(from) + 1; i > 0 && i < report.size(); ++i) {
        if (report[i].startsWith(QStringLiteral("*** "))) {
            break;
        }
        lines << report[i];
    }
    if (lines.isEmpty() || !lines.constLast().isEmpty()) {
        ADD_FAILURE() << "no empty line closes " << from.toStdString();
        return lines;
    }
    lines.removeLast();
    return lines;
}

// Reads this machine's processor page through the same driver and host classes, so the report's
// header lines can be compared with it.
cpu::ProcessorPage ThisMachinesPage() {
    cpu::HardwareDriver driver;
    driver.DriverLoad();
    cpu::HostMachine host(driver);
    const cpu::TCPUInfo info(host.Services());
    return cpu::BuildProcessorPage(info, 0);
}

// Each case must exit with 2, name its problem along with the usage text, and print nothing on
// standard output. The two cases aimed at a missing folder also must not create it, which the
// final check covers.
TEST(RunCommand, BadUsageExitsWithTwoAndSaysWhy) {
    QTemporaryDir dir;
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"test", "--cpus", "3-1"}, "--cpus takes processor numbers"},
        {{"test", "--cpus", "0x3"}, "--cpus takes processor numbers"},
        {{"test", "--duration", "7x"}, "--duration must be"},
        {{"test", "--duration"}, "--duration needs a value"},
        {{"test", "--bogus"}, "unknown argument '--bogus'"},
        {{"bench", "--cpus", "0"}, "unknown argument '--cpus'"},
        {{"bench", "--name", "Ann"}, "go with --publish"},
        {{"test", "--log", dir.filePath("missing/run.log")}, "cannot write"},
        {{"bench", "--json", dir.filePath("missing/run.json")}, "cannot write"},
    };
    for (const auto& c : cases) {
        const CliRun run = KalvoCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments.join(' ').toStdString();
        EXPECT_THAT(run.err.toStdString(), HasSubstr(c.message));
        EXPECT_THAT(run.err.toStdString(), HasSubstr("usage:"));
        EXPECT_EQ(run.out, QString());  // nothing ran
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
}

// Processors are numbered from 0, so the thread count is one past the last one. A list can name at
// most 31, so a machine with 32 or more lacks none. The run must be refused before any thread
// starts.
TEST(RunCommand, AProcessorTheMachineLacksIsBadUsage) {
    const int count = QThread::idealThreadCount();
    if (count >= 32) {
        GTEST_SKIP() << "this machine has every processor a list can name";
    }
    const CliRun run =
        KalvoCli({"test", "--duration", "1s", "--cpus", QStringLiteral("0,%1").arg(count)});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(
        run.err.toStdString(),
        HasSubstr(QStringLiteral("this machine has no processor %1").arg(count).toStdString()));
    EXPECT_THAT(run.out.toStdString(), ::testing::Not(HasSubstr("started")));
}

TEST(RunCommand, ShortTestWritesTheReportAndTheJson) {
    QTemporaryDir dir;
    const QString log = dir.filePath("run.log"), json = dir.filePath("run.json");
    // Set one second back, so a start time written to whole seconds still counts as not earlier.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const CliRun run =
        KalvoCli({"test", "--duration", "2s", "--cpus", "0", "--log", log, "--json", json});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();
    EXPECT_THAT(run.out.toStdString(), HasSubstr("run: Thread 1 started...\n"));
    EXPECT_THAT(run.out.toStdString(), HasSubstr("run: All threads stopped.\nstate: STOPPED\n"));
    EXPECT_THAT(run.out.toStdString(), HasSubstr("\nerrors: 0\n"));

    // The report as the window's Export writes it.
    const QStringList report = ReadLines(log, true);
    // Guarantees that the fixed indexes below and the two sections lie inside the report.
    ASSERT_GE(report.size(), 12);
    const cpu::ProcessorPage page = ThisMachinesPage();
    EXPECT_EQ(report[0], "Kalvo Processor Stress Test: " + update::ProgramVersion());
    EXPECT_TRUE(report[1].startsWith("Report generated: "));
    EXPECT_EQ(report[3], page.name);
    EXPECT_EQ(report[4], page.mnemonic);
    EXPECT_TRUE(report[5].startsWith(QStringLiteral("Running %1 Cores at ").arg(page.cores)));
    EXPECT_EQ(report.constLast(), "*** End of File ***");
    // Section also checks that an empty line closes each of these sections.
    const QStringList runLog = Section(report, "*** Execute Log ***");
    const QStringList results = Section(report, "*** Results Log ***");
    EXPECT_EQ(runLog.constFirst(), "Thread 1 started...");
    EXPECT_TRUE(runLog[1].startsWith("Thread 1 finished: ")) << runLog[1].toStdString();
    EXPECT_EQ(runLog.constLast(), "All threads stopped.");
    ASSERT_FALSE(results.isEmpty());
    EXPECT_TRUE(results.constFirst().endsWith(" - Thread 1 Result:\tOK"))
        << results.constFirst().toStdString();

    // The machine-readable report says the same.
    const QJsonObject o = ReadJson(json);
    EXPECT_EQ(o["format"].toInt(), 1);
    EXPECT_EQ(o["program"]["version"].toString(), update::ProgramVersion());
    EXPECT_EQ(o["command"].toString(), "test");
    EXPECT_EQ(o["processor"]["name"].toString(), page.name);
    EXPECT_EQ(o["processor"]["vendor"].toString(), page.vendor);
    EXPECT_EQ(o["processor"]["cores"].toInt(), page.cores.toInt());
    EXPECT_EQ(o["processor"]["threads"].toInt(), page.threads.toInt());
    const QJsonObject settings = o["settings"].toObject();
    EXPECT_EQ(settings["durationSeconds"].toInt(), 2);
    EXPECT_EQ(settings["processors"].toArray(), QJsonArray({0}));
    EXPECT_TRUE(settings["errorChecks"].toBool());
    EXPECT_FALSE(settings["stopOnError"].toBool());
    EXPECT_TRUE(settings["highPriority"].toBool());
    const QDateTime start = QDateTime::fromString(o["start"].toString(), Qt::ISODate);
    const QDateTime end = QDateTime::fromString(o["end"].toString(), Qt::ISODate);
    ASSERT_TRUE(start.isValid() && end.isValid()) << o["start"].toString().toStdString();
    EXPECT_LE(before, start);
    // The run must have lasted at least its 2 seconds, and the upper bound catches a run that
    // ignored --duration.
    EXPECT_GE(start.msecsTo(end), 2000);
    EXPECT_LT(start.msecsTo(end), 30000);
    const QJsonArray workers = o["workers"].toArray();
    ASSERT_EQ(workers.size(), 1);
    EXPECT_EQ(workers[0]["thread"].toInt(), 1);
    EXPECT_EQ(workers[0]["processor"].toInt(), 0);
    EXPECT_GT(workers[0]["transforms"].toInteger(), 0);
    EXPECT_EQ(workers[0]["errors"].toInt(), 0);
    // The JSON run log and results must equal the report's sections line for line.
    EXPECT_EQ(Strings(o["runLog"]), runLog);
    EXPECT_EQ(Strings(o["results"]), results);
    EXPECT_EQ(o["errors"].toInt(), 0);
    EXPECT_FALSE(o["stoppedByOverheating"].toBool());
    EXPECT_FALSE(o["interrupted"].toBool());
    // The verdict printed on standard output must be the JSON's, and that must be one of the three
    // known verdicts.
    EXPECT_THAT(run.out.toStdString(),
                HasSubstr(("verdict: " + o["verdict"].toString() + "\n").toStdString()));
    EXPECT_THAT(
        (QStringList{"FFT TESTS ARE OPTIMAL", "ALL GOOD BUT WARNINGS", "ERROR ISSUES DETECTED"}),
        Contains(o["verdict"].toString()));
}

// Output is read in chunks until the first thread has started, waiting up to 20 seconds for each
// chunk, so the SIGINT arrives during the run. The interrupted run must still exit normally with
// 0, and a forever run records a null duration.
TEST(RunCommand, InterruptStopsAForeverRunAsStopDoes) {
    EnsureApplication();
    QTemporaryDir dir;
    const QString json = dir.filePath("run.json");
    QProcess process;
    process.start(QStringLiteral(KALVO_CLI),
                  {"test", "--duration", "forever", "--cpus", "0", "--json", json});
    QByteArray out;
    while (!out.contains("Thread 1 started") && process.waitForReadyRead(20000)) {
        out += process.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("Thread 1 started")) << out.toStdString();
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(30000));
    out += process.readAllStandardOutput();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    // Workers finish their pass and the end of the run is processed.
    EXPECT_THAT(out.toStdString(), HasSubstr("run: Thread 1 finished: "));
    EXPECT_THAT(out.toStdString(), HasSubstr("run: All threads stopped.\n"));
    const QJsonObject o = ReadJson(json);
    EXPECT_TRUE(o["interrupted"].toBool());
    EXPECT_TRUE(o["settings"]["durationSeconds"].isNull());
    EXPECT_EQ(o["workers"].toArray().size(), 1);
}

TEST(RunCommand, BenchmarkScoresAndWritesTheScore) {
    QTemporaryDir dir;
    const QString log = dir.filePath("bench.log"), json = dir.filePath("bench.json");
    // The benchmark is given 180 seconds instead of the default 60.
    const CliRun run = KalvoCli({"bench", "--log", log, "--json", json}, 180000);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();
    const QJsonObject o = ReadJson(json);
    const int score = o["score"].toInt();
    EXPECT_GT(score, 0);
    EXPECT_THAT(run.out.toStdString(),
                HasSubstr(QStringLiteral("\nscore: %1\n").arg(score).toStdString()));
    EXPECT_EQ(o["command"].toString(), "bench");
    const QJsonArray workers = o["workers"].toArray();
    // The benchmark runs one worker per processor the machine reports.
    EXPECT_EQ(workers.size(), QThread::idealThreadCount());
    for (const QJsonValue& worker : workers) {
        // The reference pass and the 150 timed ones.
        EXPECT_EQ(worker["transforms"].toInteger(), 151);
        EXPECT_EQ(worker["errors"].toInt(), 0);
    }
    EXPECT_THAT(Strings(o["results"]),
                Contains(QStringLiteral("Kalvo Benchmark Score Achieved: \t%1").arg(score)));
    const QStringList report = ReadLines(log, true);
    // The report's title line carries the score, unlike the plain title a test run writes.
    EXPECT_EQ(report[0], QStringLiteral("Kalvo Processor Stress Test - [Score: %1]: ").arg(score) +
                             update::ProgramVersion());
    EXPECT_EQ(Section(report, "*** Results Log ***"), Strings(o["results"]));
}

}  // namespace
}  // namespace kalvo::cli
