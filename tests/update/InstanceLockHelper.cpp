// A second copy of the program in miniature: loads an update component that waits for the
// single-instance lock. Arguments: lock folder, wait in milliseconds, catalog file, and "hold"
// to keep the lock until killed. Exits with 0 once it holds the lock; the component ends it with
// 1 when the wait runs out.
#include <QCoreApplication>
#include <QThread>

#include "update/TMyWebUpdate.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 4 && argc != 5) {
        return 2;
    }
    kalvo::update::WebUpdateEnvironment environment = kalvo::update::DefaultWebUpdateEnvironment();
    environment.lockFolder = QString::fromLocal8Bit(argv[1]);
    environment.waitMutexTimeoutMs = std::atoi(argv[2]);
    environment.catalogFile = QString::fromLocal8Bit(argv[3]);
    kalvo::update::TMyWebUpdate update(environment);
    update.SetWaitMutex(QStringLiteral("VADI_MUTEX_1"));
    update.Load();
    if (argc == 5) {
        QThread::sleep(60);
    }
    return 0;
}
