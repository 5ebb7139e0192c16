// kalvo-cli test: the stress test from the command line, one worker per chosen processor, for a
// given time or until interrupted (Ctrl+C stops it the way the STOP button does).

#include <QJsonArray>
#include <cstdio>

#include "cli/Command.h"
#include "cli/RunArguments.h"
#include "cli/RunSession.h"
#include "logs/Report.h"

namespace kalvo::cli {

namespace {

constexpr int kErrorsFound = 1;
constexpr int kOverheated = 3;

// The schedule box's item for a duration it offers, so the run shows the window's schedule
// lines; any other duration runs as "Forever" and the command line presses Stop in time.
std::size_t ScheduleFor(std::uint64_t seconds) {
    for (std::size_t i = 0; i < kSchedules.size(); ++i) {
        if (static_cast<std::uint64_t>(kSchedules[i].minutes) * 60 == seconds) {
            return i;
        }
    }
    return kSchedules.size() - 1;
}

void PrintLine(const QString& text) {
    std::printf("%s\n", text.toUtf8().constData());
}

int TestCommand(const std::vector<std::string>& args) {
    const TestSettings settings = ParseTestArguments(args);
    CheckWritable(settings.logFile);
    CheckWritable(settings.jsonFile);

    RunSession session;
    session.SelectProcessors(settings.processors);
    RunController& controller = session.Controller();
    const std::size_t schedule =
        settings.seconds == 0 ? kSchedules.size() - 1 : ScheduleFor(settings.seconds);
    controller.Options().schedule = schedule;
    controller.Options().stopOnError = settings.stopOnError;
    controller.SetErrorChecks(settings.errorChecks);
    controller.SetHighPriority(settings.highPriority);
    // --duration answered it: either the schedule or the command line ends the run, or the
    // user asked for no end.
    session.View().Settled(QStringLiteral("Executing Tests Forever?"));
    const bool scheduled = kSchedules[schedule].minutes != 0;

    if (!session.Run([&controller] { controller.GoButtonClick(); },
                     scheduled ? 0 : settings.seconds)) {
        std::fprintf(stderr, "kalvo-cli: the test did not start\n");
        return kErrorsFound;
    }

    const bool errors = controller.ErrorCount() > 0 || session.WorkerErrors();
    const QString verdict = session.View().Verdict();
    std::printf("errors: %d\n", controller.ErrorCount());
    PrintLine(QStringLiteral("verdict: ") + verdict);

    if (!settings.logFile.isEmpty()) {
        SaveReport(settings.logFile, session.ReportLines());
    }
    if (!settings.jsonFile.isEmpty()) {
        QJsonArray processors;
        for (const int processor : ProcessorNumbers(session.SelectedMask())) {
            processors.append(processor);
        }
        QJsonObject report = session.JsonReport(
            QStringLiteral("test"),
            QJsonObject{{"durationSeconds",
                         settings.seconds == 0 ? QJsonValue()
                                               : QJsonValue(static_cast<qint64>(settings.seconds))},
                        {"processors", processors},
                        {"errorChecks", settings.errorChecks},
                        {"stopOnError", settings.stopOnError},
                        {"highPriority", settings.highPriority}});
        report.insert("errors", controller.ErrorCount());
        report.insert("stoppedByOverheating", controller.StoppedByOverheating());
        report.insert("verdict", verdict);
        SaveJsonReport(settings.jsonFile, report);
    }

    if (errors) {
        return kErrorsFound;
    }
    return controller.StoppedByOverheating() ? kOverheated : 0;
}

const CommandRegistration registration({
    "test",
    "  kalvo-cli test [--duration 30s|5m|2h|1d|forever] [--cpus 0-3,6] [--no-error-checks]\n"
    "                 [--stop-on-error] [--no-high-priority] [--log FILE] [--json FILE]\n"
    "      the stress test on every processor, or on the listed processors and ranges, for the\n"
    "      given time (default 5m; forever: until Ctrl+C). Ctrl+C stops it as STOP does.\n"
    "      --log saves the report as Export does; --json writes a machine-readable report.\n"
    "      Exit status: 0 no error, 1 errors found, 2 bad usage, 3 stopped by overheating",
    TestCommand,
});

}  // namespace

}  // namespace kalvo::cli
