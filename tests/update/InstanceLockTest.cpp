#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "update/InstanceLock.h"

namespace kalvo::update {
namespace {

// Runs the helper as a second copy while this process holds the lock, releasing it after
// `releaseAfterMs` (never when negative); returns the helper's exit code.
int SecondCopyExitCode(int waitMs, int releaseAfterMs) {
    QTemporaryDir dir;
    auto lock = std::make_unique<InstanceLock>(QStringLiteral("VADI_MUTEX_1"), dir.path());
    EXPECT_TRUE(lock->Acquire(0));
    QProcess second;
    second.start(QStringLiteral(KALVO_INSTANCE_LOCK_HELPER),
                 {dir.path(), QString::number(waitMs), dir.filePath(QStringLiteral("c.ini"))});
    EXPECT_TRUE(second.waitForStarted());
    if (releaseAfterMs >= 0) {
        QThread::msleep(releaseAfterMs);
        lock.reset();
    }
    EXPECT_TRUE(second.waitForFinished(30000));
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

TEST(SingleInstance, ASecondCopyEndsWithCode1WhenTheFirstKeepsRunning) {
    EXPECT_EQ(SecondCopyExitCode(300, -1), 1);
}

TEST(SingleInstance, ASecondCopyGoesOnOnceTheFirstHasEnded) {
    EXPECT_EQ(SecondCopyExitCode(10000, 300), 0);
}

TEST(SingleInstance, ALockLeftByAKilledCopyDoesNotBlock) {
    QTemporaryDir dir;
    const QStringList arguments = {dir.path(), QStringLiteral("300"),
                                   dir.filePath(QStringLiteral("c.ini"))};
    QProcess first;
    first.start(QStringLiteral(KALVO_INSTANCE_LOCK_HELPER), arguments + QStringList{"hold"});
    ASSERT_TRUE(first.waitForStarted());
    const QString lockFile = dir.filePath(QStringLiteral("VADI_MUTEX_1"));
    // The lock file is written in one go; its content names the holder.
    for (int i = 0; i < 500 && QFileInfo(lockFile).size() == 0; ++i) {
        QThread::msleep(10);
    }
    ASSERT_GT(QFileInfo(lockFile).size(), 0);
    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
    ASSERT_TRUE(QFileInfo::exists(lockFile));

    QProcess second;
    second.start(QStringLiteral(KALVO_INSTANCE_LOCK_HELPER), arguments);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
}

}  // namespace
}  // namespace kalvo::update
