#pragma once

// The program's single-instance lock: a lock file named after the lock in the user's runtime
// folder, held until the object is destroyed (at the latest when the process ends). A lock left
// behind by a process that has died does not block.

#include <QLockFile>
#include <QString>

namespace kalvo::update {

class InstanceLock {
  public:
    // `folder` empty: the user's runtime folder. Path separators in `name` become "_".
    InstanceLock(const QString& name, const QString& folder);
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Waits up to `timeoutMs` for another holder to let go; false when it did not, or when the
    // lock file cannot be created.
    bool Acquire(int timeoutMs);

  private:
    QLockFile file_;
};

}  // namespace kalvo::update
