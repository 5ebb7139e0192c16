// The automatic save killed at random moments: the report on disk is always one whole report,
// never a part of one.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "logs/Report.h"

namespace kalvo {
namespace {

// Two reports of different lengths, so that a file cut short or mixed from both shows.
QStringList Report(char fill, int lines) {
    QStringList text;
    for (int i = 0; i < lines; ++i) {
        text << QStringLiteral("%1 line %2 of the run log").arg(QString(40, QChar(fill))).arg(i);
    }
    text << QStringLiteral("*** End of File ***");
    return text;
}

QByteArray Bytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toLocal8Bit() + "\r\n";
    }
    return bytes;
}

TEST(AutoSaveLogs, KilledDuringSavesLeavesAWholeReport) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kalvo.log");
    const QString fallback = dir.filePath("state/kalvo.log");
    const QStringList first = Report('a', 20000);
    const QStringList second = Report('b', 31000);
    const QByteArray firstBytes = Bytes(first);
    const QByteArray secondBytes = Bytes(second);

    // The report on disk before the first kill, and how long one save takes here (sanitizer
    // builds are many times slower): the kills fall anywhere within the first few saves.
    const auto before = std::chrono::steady_clock::now();
    SaveReport(path, second);
    const auto saveUs = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - before)
                            .count();
    std::mt19937 random(20261213);
    std::uniform_int_distribution<long> delayUs(0, 4 * std::max<long>(saveUs, 1000));
    constexpr int kKills = 120;
    int foundFirst = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The saving process: one automatic save after the other, alternating reports.
            for (long n = 0;; ++n) {
                AutoSaveLogs(n % 2 == 0 ? first : second, path, fallback);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        // The report is one of the two whole reports.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray onDisk = file.readAll();
        ASSERT_TRUE(onDisk == firstBytes || onDisk == secondBytes)
            << "kill " << kill << ": a report of " << onDisk.size() << " bytes";
        foundFirst += onDisk == firstBytes ? 1 : 0;
        // Nothing is ever written to the fallback while the program folder is writable.
        ASSERT_FALSE(QFile::exists(fallback));
    }
    // The saving process did get saves done between the kills (each begins with the first).
    EXPECT_GT(foundFirst, 0);
    const int leftovers = static_cast<int>(QDir(dir.path()).entryList(QDir::Files).size()) - 1;
    std::printf(
        "%d kills (one save: %ld us): a whole report every time, %d times the first, "
        "%d temporary files left\n",
        kKills, static_cast<long>(saveUs), foundFirst, leftovers);
}

}  // namespace
}  // namespace kalvo
