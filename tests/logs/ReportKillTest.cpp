// The automatic save killed at random moments: the report on disk is always one whole report,
// never a part of one.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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

    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    constexpr int kKills = 120;
    int foundWhole = 0;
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

        // The report is one of the two whole reports, or not there yet.
        QFile file(path);
        if (!file.exists()) {
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray onDisk = file.readAll();
        ASSERT_TRUE(onDisk == firstBytes || onDisk == secondBytes)
            << "kill " << kill << ": a report of " << onDisk.size() << " bytes";
        ++foundWhole;
        // Nothing is ever written to the fallback while the program folder is writable.
        ASSERT_FALSE(QFile::exists(fallback));
    }
    EXPECT_GT(foundWhole, kKills / 2);
    // A save cut short leaves its temporary file behind; the report itself is never touched.
    const int leftovers = static_cast<int>(QDir(dir.path()).entryList(QDir::Files).size()) - 1;
    std::printf("%d kills: %d found a whole report, %d found none yet; %d temporary files left\n",
                kKills, foundWhole, kKills - foundWhole, leftovers);
}

}  // namespace
}  // namespace kalvo
