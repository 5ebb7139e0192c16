#include "update/InstanceLock.h"

#include <QDir>
#include <QStandardPaths>

namespace kalvo::update {

namespace {

QString LockFileName(QString name, const QString& folder) {
    name.replace(u'/', u'_').replace(u'\\', u'_');
    const QString dir = folder.isEmpty()
                            ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                            : folder;
    return QDir(dir).filePath(name);
}

}  // namespace

InstanceLock::InstanceLock(const QString& name, const QString& folder)
    : file_(LockFileName(name, folder)) {
    // The program runs for days: a lock is never stale by its age, only when the process that
    // wrote it is gone (QLockFile checks the process recorded in the file).
    file_.setStaleLockTime(0);
}

bool InstanceLock::Acquire(int timeoutMs) {
    return file_.isLocked() || file_.tryLock(timeoutMs);
}

}  // namespace kalvo::update
