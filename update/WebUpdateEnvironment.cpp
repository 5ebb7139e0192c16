/*
 * Fills the update component's environment from the running application, leaving the catalog file
 * and lock folder empty so their defaults apply.
 */
#include "update/WebUpdateEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdlib>

#include "update/UpdateSignature.h"

namespace kalvo::update {

WebUpdateEnvironment DefaultWebUpdateEnvironment() {
    WebUpdateEnvironment environment;
    environment.programPath = QCoreApplication::applicationFilePath();
    environment.applicationTitle = QCoreApplication::applicationName();
    environment.tempFolder = QDir::tempPath();
    environment.publicKey = BuiltInUpdateKey();
    // std::exit ends the process without unwinding the stack.
    environment.exitProcess = [](int exitCode) { std::exit(exitCode); };
    // QCoreApplication::quit asks the event loop to return, so the application ends normally.
    environment.quitApplication = [] { QCoreApplication::quit(); };
    return environment;
}

}  // namespace kalvo::update
