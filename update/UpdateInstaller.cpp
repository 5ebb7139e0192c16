/*
 * Checks, places, verifies and starts a downloaded update. The calls follow one order:
 * CheckInstallable before the download, PrepareTarget to create folder_ and target_, then Verify
 * and Start on that target. folder_ owns the download folder, so the folder is removed with the
 * object unless Start hands it to a started installer.
 */
#include "update/UpdateInstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "update/UpdateSignature.h"

namespace kalvo::update {

namespace {

// Mode rwxr-xr-x.
constexpr QFileDevice::Permissions kExecutable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

[[noreturn]] void Fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

QString ProgramFolder(const QString& programPath) {
    return QFileInfo(programPath).absolutePath();
}

}  // namespace

// The marker is looked up relative to the program's folder: bin/kalvo checks
// bin/../share/kalvo/installed.
bool IsInstalledCopy(const QString& programPath) {
    return QFileInfo::exists(ProgramFolder(programPath) +
                             QStringLiteral("/../share/kalvo/installed"));
}

UpdateInstaller::UpdateInstaller(QString programPath, QString tempFolder, QByteArray publicKey)
    : programPath_(std::move(programPath)),
      tempFolder_(std::move(tempFolder)),
      publicKey_(std::move(publicKey)) {}

UpdateInstaller::~UpdateInstaller() = default;

void UpdateInstaller::CheckInstallable(const FoundEntry& entry) const {
    // A key of any other length, an empty one included, fails here, before anything is downloaded.
    if (publicKey_.size() != kSigningPublicKeyBytes) {
        Fail(QStringLiteral("This copy of the program has no key to check updates with"));
    }
    if (entry.signature.isEmpty()) {
        Fail(QStringLiteral("The update index gives no signature for %1").arg(entry.file));
    }
    if (entry.size <= 0) {
        Fail(QStringLiteral("The update index gives no size for %1").arg(entry.file));
    }
    if (entry.portable && !QFileInfo(ProgramFolder(programPath_)).isWritable()) {
        Fail(QStringLiteral("This copy cannot replace itself because its folder %1 is not "
                            "writable; install the update with the tool that installed the "
                            "program")
                 .arg(QDir::toNativeSeparators(ProgramFolder(programPath_))));
    }
}

QString UpdateInstaller::PrepareTarget(const FoundEntry& entry, const QString& tempFileBase) {
    // A program file must lie on the program's file system to be renamed over it.
    const QString parent = entry.portable ? ProgramFolder(programPath_) : tempFolder_;
    QDir().mkpath(parent);
    // Each call makes a new folder, and replacing the pointer drops the previous QTemporaryDir,
    // which removes that folder.
    folder_ = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/.kalvo-update-XXXXXX"));
    if (!folder_->isValid()) {
        Fail(QStringLiteral("Could not create a folder for the download in %1: %2")
                 .arg(QDir::toNativeSeparators(parent), folder_->errorString()));
    }
    QString base = tempFileBase.isEmpty() ? QStringLiteral("_webupd$") : tempFileBase;
    // "/" is replaced so the name cannot leave the folder. "_webupd$" becomes "_webu", and with
    // the file "kalvo-setup-1.2.0.0.run" this gives a name such as "_webu042.run".
    base = base.left(5).replace(u'/', u'_');
    const QString suffix = QFileInfo(entry.file).suffix();
    target_ = FreeTemporaryName(folder_->path(), base, suffix.isEmpty() ? QString() : u'.' + suffix,
                                QRandomGenerator::global()->bounded(1, 501));
    return target_;
}

void UpdateInstaller::Verify(const FoundEntry& entry) const {
    VerifyFileSignature(target_, entry.signature, publicKey_, entry.file);
}

bool UpdateInstaller::Start(const FoundEntry& entry, const QString& setupParams) {
    if (!QFile::setPermissions(target_, kExecutable)) {
        Fail(QStringLiteral("Could not make %1 executable").arg(target_));
    }
    if (!entry.portable) {
        const bool started =
            QProcess::startDetached(target_, QProcess::splitCommand(setupParams), folder_->path());
        // The installer may still need its file.
        folder_->setAutoRemove(!started);
        return started;
    }
    // PrepareTarget put the target in the program's own folder, so the rename stays on one file
    // system and replaces the program in a single step.
    if (std::rename(QFile::encodeName(target_).constData(),
                    QFile::encodeName(programPath_).constData()) != 0) {
        Fail(QStringLiteral("Could not put the new version in place of %1: %2")
                 .arg(programPath_, QString::fromLocal8Bit(std::strerror(errno))));
    }
    return QProcess::startDetached(programPath_, {}, ProgramFolder(programPath_));
}

QString FreeTemporaryName(const QString& folder, const QString& base, const QString& extension,
                          int first) {
    for (int n = first; n <= 999; ++n) {
        const QString name = QDir(folder).filePath(
            base + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) + extension);
        if (!QFileInfo::exists(name)) {
            return name;
        }
    }
    Fail(QStringLiteral("Could not create a temporary file in %1").arg(folder));
}

}  // namespace kalvo::update
