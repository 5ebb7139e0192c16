// The program's single-instance lock: a live holder blocks, a dead one does not.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/SingleInstanceLock.h"

namespace kalvo::platform {
namespace {

// The id of a process that has ended.
pid_t DeadProcess() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

TEST(SingleInstanceLock, SecondHolderWaitsWhileTheFirstLivesAndGetsItAfterwards) {
    QTemporaryDir folder;
    auto first =
        std::make_unique<SingleInstanceLock>(QStringLiteral("VADI_MUTEX_1"), folder.path());
    ASSERT_TRUE(first->TryLock(0));
    EXPECT_EQ(first->FileName(), folder.filePath(QStringLiteral("VADI_MUTEX_1.lock")));

    SingleInstanceLock second(QStringLiteral("VADI_MUTEX_1"), folder.path());
    EXPECT_FALSE(second.TryLock(200));
    first.reset();
    EXPECT_TRUE(second.TryLock(0));
}

TEST(SingleInstanceLock, LockLeftByAProcessThatDiedDoesNotBlock) {
    QTemporaryDir folder;
    QFile stale(folder.filePath(QStringLiteral("VADI_MUTEX_1.lock")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The lock file's own layout: process id, program name, host name (empty: this host).
    stale.write(QByteArray::number(DeadProcess()) + "\nkalvo\n\n");
    stale.close();

    SingleInstanceLock lock(QStringLiteral("VADI_MUTEX_1"), folder.path());
    EXPECT_TRUE(lock.TryLock(0));
}

}  // namespace
}  // namespace kalvo::platform
