// kalvo-cli bench: the benchmark from the command line, and with --publish the upload of its
// score to the online results.

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "cli/Command.h"
#include "cli/TextRunView.h"
#include "cpu/HardwareDriver.h"
#include "cpu/HostMachine.h"
#include "engine/CpuRunProcessors.h"
#include "engine/OwnerCalls.h"
#include "engine/RunController.h"
#include "online/ProcessorSubmission.h"
#include "online/QtHttpClient.h"
#include "online/ScoreProtocol.h"

namespace kalvo::cli {

namespace {

struct PublishOptions {
    bool publish = false;
    QString name;
    QString mail;
    bool leaveOutHost = false;
};

int Publish(const QStringList& lines, const PublishOptions& options) {
    online::QtHttpClient client(online::kDialogReadTimeoutMs, online::kMaxAnswerBytes);
    online::ScoreProtocol protocol(client,
                                   online::ConfiguredScoreEndpoint(platform::QSettingsStore()));
    std::printf("publishing to %s\n", protocol.Endpoint().Authority().toUtf8().constData());
    const online::RequestOutcome outcome =
        protocol.UploadScore(options.name, options.mail, lines, options.leaveOutHost);
    if (outcome.success) {
        std::printf("upload: OK\n");
        return 0;
    }
    std::printf("upload failed: %s\n", outcome.error.toUtf8().constData());
    return 1;
}

int BenchCommand(const std::vector<std::string>& args) {
    PublishOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--publish") {
            options.publish = true;
        } else if (arg == "--no-host") {
            options.leaveOutHost = true;
        } else if (arg == "--name" || arg == "--mail") {
            if (i + 1 >= args.size()) {
                return UsageError(arg + " needs a value");
            }
            const QString value = QString::fromLocal8Bit(args[++i]);
            // The upload dialog takes at most 32 characters in either field.
            if (value.size() > 32) {
                return UsageError(arg + " takes at most 32 characters");
            }
            (arg == "--name" ? options.name : options.mail) = value;
        } else {
            return UsageError("unknown argument '" + arg + "'");
        }
    }
    if (!options.publish &&
        (options.leaveOutHost || !options.name.isEmpty() || !options.mail.isEmpty())) {
        return UsageError("--name, --mail and --no-host go with --publish");
    }

    cpu::HardwareDriver driver;
    driver.DriverLoad();  // without it there are no register temperatures, and no message
    cpu::HostMachine host(driver);
    cpu::TCPUInfo info(host.Services());
    CpuRunProcessors processors;
    processors.SetInfo(&info, 0);

    OwnerCallQueue owner;
    owner.SetPostHook([&owner] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&owner] { owner.ProcessPending(); },
            Qt::QueuedConnection);
    });
    TextRunView view;
    view.Settled(QStringLiteral("Starting Benchmark now?"));  // the command is the answer
    PerformanceDiagram diagram(QSize(1, 1), Qt::white);
    RunController controller(view, processors, owner, diagram);
    controller.Benchmark1Click();
    if (!controller.RunActive()) {
        return 1;
    }
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        controller.Timer1Timer();
        if (!controller.RunActive() && controller.Workers().empty()) {
            QCoreApplication::exit(0);
        }
    });
    timer.start(500);
    QCoreApplication::exec();

    std::printf("score: %d\n", controller.HighestScore());
    if (controller.HighestScore() == 0) {
        std::fprintf(stderr, "kalvo-cli: the benchmark gave no score\n");
        return 1;
    }
    return options.publish ? Publish(online::ProcessorSubmission(info, 0, controller.HighestScore(),
                                                                 controller.MaxMHz()),
                                     options)
                           : 0;
}

const CommandRegistration registration({
    "bench",
    "  kalvo-cli bench [--publish [--name N] [--mail M] [--no-host]]\n"
    "      the benchmark on every processor; prints its score. --publish uploads the score to\n"
    "      the online results with name N and e-mail address M (the delete password goes\n"
    "      there); --no-host sends NONE in place of the computer's name",
    BenchCommand,
});

}  // namespace

}  // namespace kalvo::cli
