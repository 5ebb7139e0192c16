// The program kalvo: start-up in its order. Everything else lives in the libraries.

#include <QApplication>
#include <memory>

#include "cpu/HardwareDriver.h"
#include "cpu/HostMachine.h"
#include "cpu/TCPUInfo.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstanceLock.h"
#include "ui/GeneralError.h"
#include "ui/TForm1.h"

namespace {
// How long a second copy waits for the first one to end before it gives up.
constexpr int kInstanceWaitMs = 10000;
}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);

    // Before any window: the hardware-access library. Without it temperatures come from the
    // kernel's sensors alone; nothing is reported.
    kalvo::cpu::HardwareDriver hardware;
    hardware.DriverLoad();

    QApplication::setApplicationName(QString::fromLatin1(kalvo::ui::kApplicationTitle));
    QApplication::setOrganizationName(QString::fromLatin1(kalvo::platform::kSettingsOrganization));

    // One copy of the program at a time; a second one ends quietly.
    kalvo::platform::SingleInstanceLock instance(
        QString::fromLatin1(kalvo::platform::SingleInstanceLock::kProgramLockName));
    if (!instance.TryLock(kInstanceWaitMs)) {
        return 1;
    }

    kalvo::cpu::HostMachine machine(hardware);
    kalvo::platform::QSettingsStore settings;
    kalvo::ui::TForm1Services services;
    services.detect = [&machine] {
        return std::make_unique<kalvo::cpu::TCPUInfo>(machine.Services());
    };
    services.settings = &settings;
    services.arguments = QApplication::arguments();
    kalvo::ui::TForm1 form(std::move(services));

    form.show();
    return application.exec();
}
