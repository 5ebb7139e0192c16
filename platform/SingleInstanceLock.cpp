#include "platform/SingleInstanceLock.h"

#include <QDir>
#include <QStandardPaths>

namespace kalvo::platform {

namespace {

QString LockFileName(const QString& name, const QString& folder) {
    QString dir = folder;
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    if (dir.isEmpty()) {
        dir = QDir::tempPath();
    }
    return QDir(dir).filePath(name + QStringLiteral(".lock"));
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(const QString& name, const QString& folder)
    : fileName_(LockFileName(name, folder)), file_(fileName_) {
    // The program runs for days: a lock is never stale by its age, only when the process that
    // wrote it is gone (QLockFile checks the process id recorded in the file).
    file_.setStaleLockTime(0);
}

bool SingleInstanceLock::TryLock(int timeoutMs) {
    return file_.isLocked() || file_.tryLock(timeoutMs);
}

}  // namespace kalvo::platform
