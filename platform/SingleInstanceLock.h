#pragma once

// Keeps a second copy of the program from running beside the first: a lock file named after
// the lock in the user's runtime folder. A lock left behind by a process that has died does not
// block; a live holder is waited for up to the given time.

#include <QLockFile>
#include <QString>

namespace kalvo::platform {

class SingleInstanceLock {
  public:
    // The lock of the program's single instance.
    static constexpr const char* kProgramLockName = "VADI_MUTEX_1";

    // `folder` holds the lock file; empty means the user's runtime folder.
    explicit SingleInstanceLock(const QString& name, const QString& folder = QString());
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Waits up to `timeoutMs` for the lock; true once this process holds it. The lock is kept
    // until the object is destroyed.
    bool TryLock(int timeoutMs);
    bool IsLocked() const { return file_.isLocked(); }
    const QString& FileName() const { return fileName_; }

  private:
    QString fileName_;
    QLockFile file_;
};

}  // namespace kalvo::platform
