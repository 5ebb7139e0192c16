#pragma once

// Takes a downloaded update from its private folder to the running program: the installer is
// started with its parameters; a program file replaces the running program (a running executable
// may be renamed over on Linux) and is started. Nothing is made executable, moved or started
// before its signature has been checked.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "update/UpdateIndex.h"

namespace kalvo::update {

// The program runs from the prefix it was installed to: `cmake --install` leaves the marker
// <prefix>/share/kalvo/installed beside <prefix>/bin. Every other copy is portable.
bool IsInstalledCopy(const QString& programPath);

class UpdateInstaller {
  public:
    UpdateInstaller(QString programPath, QString tempFolder, QByteArray publicKey);
    // Removes the private folder with everything in it, unless an installer was started from it.
    ~UpdateInstaller();
    UpdateInstaller(const UpdateInstaller&) = delete;
    UpdateInstaller& operator=(const UpdateInstaller&) = delete;

    // Throws std::runtime_error with a message for the user when `entry` cannot be installed
    // here: no signature, no key built in, no size to hold the download to, or (for a program
    // file) a program folder this user cannot write.
    void CheckInstallable(const FoundEntry& entry) const;

    // Creates the private folder (for a program file on the program's own file system, else in
    // the temporary folder) and returns the file to download into: the first five characters
    // of `tempFileBase` (or "_webupd$"), three digits, the extension of the entry's file.
    QString PrepareTarget(const FoundEntry& entry, const QString& tempFileBase);

    // Throws std::runtime_error unless the downloaded file carries the entry's signature.
    void Verify(const FoundEntry& entry) const;

    // Starts the verified update: the installer with `setupParams`, or the program file after
    // renaming it over the program. False when the system could not start it (after a program
    // file was already put in place, the new version runs at the next start).
    bool Start(const FoundEntry& entry, const QString& setupParams);

  private:
    QString programPath_;
    QString tempFolder_;
    QByteArray publicKey_;
    std::unique_ptr<QTemporaryDir> folder_;
    QString target_;
};

// The first free name `folder`/`base`NNN`extension`, NNN counting from `first` (1 to 500) to
// 999. Throws std::runtime_error("Could not create a temporary file in `folder`") when every
// one exists.
QString FreeTemporaryName(const QString& folder, const QString& base, const QString& extension,
                          int first);

}  // namespace kalvo::update
