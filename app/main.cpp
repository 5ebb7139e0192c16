// The program kalvo: start-up in its order. Everything else lives in the libraries.

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "cpu/HardwareDriver.h"
#include "cpu/HostMachine.h"
#include "cpu/TCPUInfo.h"
#include "platform/ProgramFiles.h"
#include "platform/SettingsStore.h"
#include "ui/GeneralError.h"
#include "ui/TForm1.h"
#include "update/TMyWebUpdate.h"
#include "update/WebUpdate1.h"

namespace {
// For the install check: the program ends after its first processor detection and prints
// what it found of the files that travel with it.
const QString kQuitAfterDetection = QStringLiteral("--quit-after-detection");

void ReportDetection(const kalvo::ui::TForm1& form, const kalvo::cpu::HardwareDriver& hardware) {
    const QString program = QApplication::applicationFilePath();
    const QString manual = kalvo::platform::FindProgramDataFile(
        program, kalvo::platform::ProgramFileWithExtension(program, QStringLiteral(".html")));
    std::printf(
        "processors: %d\nerror sound: %s\nmanual: %s\nhardware-access library: %s\n"
        "desktop entry: %s\n",
        form.CpuInfo()->ProcessorCount(), qPrintable(form.ErrorSoundFile()), qPrintable(manual),
        hardware.DriverLoaded() ? "loaded" : "missing",
        qPrintable(QApplication::desktopFileName()));
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);

    // Before any window: the hardware-access library. Without it temperatures come from the
    // kernel's sensors alone; nothing is reported.
    kalvo::cpu::HardwareDriver hardware;
    hardware.DriverLoad();

    QApplication::setApplicationName(QString::fromLatin1(kalvo::ui::kApplicationTitle));
    QApplication::setOrganizationName(QString::fromLatin1(kalvo::platform::kSettingsOrganization));
    // The desktop entry the window belongs to (KALVO_APP_ID.desktop).
    QApplication::setDesktopFileName(QStringLiteral(KALVO_APP_ID));

    // The update component comes first: its load step keeps a second copy of the program
    // from running (it waits for the first one to end, else exits with code 1), and arms the
    // start-up check.
    kalvo::update::TMyWebUpdate webUpdate;
    kalvo::update::ApplyWebUpdate1(webUpdate);
    webUpdate.Load();

    kalvo::cpu::HostMachine machine(hardware);
    kalvo::platform::QSettingsStore settings;
    kalvo::ui::TForm1Services services;
    services.detect = [&machine] {
        return std::make_unique<kalvo::cpu::TCPUInfo>(machine.Services());
    };
    services.settings = &settings;
    services.arguments = QApplication::arguments();
    services.webUpdate = &webUpdate;
    const bool quitAfterDetection = services.arguments.removeAll(kQuitAfterDetection) > 0;
    kalvo::ui::TForm1 form(std::move(services));

    // The first detection runs on a tick of the window's timer; watch for its result.
    QTimer detectionWatch;
    if (quitAfterDetection) {
        QObject::connect(&detectionWatch, &QTimer::timeout, [&] {
            if (form.CpuInfo() != nullptr) {
                detectionWatch.stop();
                ReportDetection(form, hardware);
                QApplication::quit();
            }
        });
        detectionWatch.start(100);
    }

    form.show();
    return application.exec();
}
