// kalvo-cli test: the stress test from the command line, one worker per chosen processor, for a
// given time or until interrupted (Ctrl+C stops it the way the STOP button does).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>

#include "cli/Command.h"
#include "cli/TextRunView.h"
#include "cpu/HardwareDriver.h"
#include "cpu/HostMachine.h"
#include "engine/CpuRunProcessors.h"
#include "engine/OwnerCalls.h"
#include "engine/RunController.h"

namespace kalvo::cli {

namespace {

std::atomic<bool> interrupted{false};

void OnInterrupt(int) {
    interrupted = true;
}

// "90", "90s", "30m", "1h", "2d": a duration in seconds.
bool ParseDuration(const std::string& text, unsigned long long& seconds) {
    if (text.empty()) {
        return false;
    }
    unsigned long long unit = 1;
    std::string number = text;
    switch (text.back()) {
        case 's':
            unit = 1;
            number.pop_back();
            break;
        case 'm':
            unit = 60;
            number.pop_back();
            break;
        case 'h':
            unit = 3600;
            number.pop_back();
            break;
        case 'd':
            unit = 86400;
            number.pop_back();
            break;
        default:
            break;
    }
    unsigned long long count = 0;
    if (!ParseUnsigned(number, 100ull * 365 * 86400, count) || count == 0) {
        return false;
    }
    seconds = count * unit;
    return true;
}

int TestCommand(const std::vector<std::string>& args) {
    unsigned long long seconds = 300, mask = 0;
    bool noChecks = false, stopOnError = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--no-error-checks") {
            noChecks = true;
        } else if (arg == "--stop-on-error") {
            stopOnError = true;
        } else if (arg == "--duration" || arg == "--cpus") {
            if (i + 1 >= args.size()) {
                return UsageError(arg + " needs a value");
            }
            const std::string& value = args[++i];
            if (arg == "--duration" && !ParseDuration(value, seconds)) {
                return UsageError("--duration must be a number of seconds, or end in s, m, h or d");
            }
            if (arg == "--cpus" && !ParseUnsigned(value, UINT32_MAX, mask)) {
                return UsageError("--cpus must be a processor mask (bit n = processor n)");
            }
        } else {
            return UsageError("unknown argument '" + arg + "'");
        }
    }

    cpu::HardwareDriver driver;
    driver.DriverLoad();  // without it there are no register temperatures, and no message
    cpu::HostMachine host(driver);
    cpu::TCPUInfo info(host.Services());
    CpuRunProcessors processors;
    processors.SetInfo(&info, 0);
    const std::uint32_t chosen = mask == 0
                                     ? info.SystemAffinityMask()
                                     : static_cast<std::uint32_t>(mask) & info.SystemAffinityMask();
    if (chosen == 0) {
        return UsageError("--cpus names no processor of this machine");
    }
    processors.SetSelectedMask([chosen] { return chosen; });

    OwnerCallQueue owner;
    owner.SetPostHook([&owner] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&owner] { owner.ProcessPending(); },
            Qt::QueuedConnection);
    });
    TextRunView view;
    view.Settled(QStringLiteral("Executing Tests Forever?"));  // --duration ends it
    PerformanceDiagram diagram(QSize(1, 1), Qt::white);
    RunController controller(view, processors, owner, diagram);
    controller.Options().schedule = kSchedules.size() - 1;  // the command line keeps the time
    controller.Options().stopOnError = stopOnError;
    controller.SetErrorChecks(!noChecks);

    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    controller.GoButtonClick();
    if (!controller.RunActive()) {
        return 1;
    }
    QTimer timer;
    QElapsedTimer clock;
    clock.start();
    bool stopping = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        controller.Timer1Timer();
        const bool due = interrupted || clock.elapsed() >= static_cast<qint64>(seconds) * 1000;
        if (due && !stopping && controller.RunActive()) {
            stopping = true;
            controller.StartEndClick(false);
        }
        if (!controller.RunActive() && controller.Workers().empty()) {
            QCoreApplication::exit(0);
        }
    });
    timer.start(500);
    QCoreApplication::exec();
    std::printf("errors: %d\n", controller.ErrorCount());
    return controller.ErrorCount() == 0 ? 0 : 1;
}

const CommandRegistration registration({
    "test",
    "  kalvo-cli test [--duration D] [--cpus MASK] [--stop-on-error] [--no-error-checks]\n"
    "      the stress test on every processor (or those of MASK) for D (default 300 seconds;\n"
    "      units s, m, h, d); Ctrl+C stops it; exit status 1 when errors were found",
    TestCommand,
});

}  // namespace

}  // namespace kalvo::cli
