#pragma once

// What the update component takes from the system it runs on. The program uses
// DefaultWebUpdateEnvironment(); tests point the pieces at temporary folders.

#include <QByteArray>
#include <QString>
#include <functional>

namespace kalvo::update {

struct WebUpdateEnvironment {
    QString programPath;       // the running program's file
    QString applicationTitle;  // names the index file and fills the texts
    QString catalogFile;       // empty: the user's update catalog
    QString lockFolder;        // empty: the user's runtime folder
    int waitMutexTimeoutMs = 10000;
    QString tempFolder;    // where installers are downloaded
    QByteArray publicKey;  // Ed25519 key, 32 bytes, that update files must be signed with
    // Ends the process at once with `exitCode` when another copy of the program keeps running.
    std::function<void(int exitCode)> exitProcess;
    // Tells the application to end normally, after an update has been started.
    std::function<void()> quitApplication;
};

// The running program, its application name, the user's catalog and runtime folder, the
// system's temporary folder and the key compiled in.
WebUpdateEnvironment DefaultWebUpdateEnvironment();

}  // namespace kalvo::update
