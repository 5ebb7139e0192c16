// kalvo-cli bench: the benchmark from the command line, and with --publish the upload of its
// score to the online results.

#include <QJsonArray>
#include <cstdio>

#include "cli/Command.h"
#include "cli/RunArguments.h"
#include "cli/RunSession.h"
#include "logs/Report.h"
#include "online/ProcessorSubmission.h"
#include "online/QtHttpClient.h"
#include "online/ScoreProtocol.h"

namespace kalvo::cli {

namespace {

// Returns the exit status for bench: 0 when the server accepted the upload, 1 with the server's
// error text otherwise.
int Publish(const QStringList& lines, const BenchSettings& options) {
    online::QtHttpClient client(online::kDialogReadTimeoutMs, online::kMaxAnswerBytes);
    online::ScoreProtocol protocol(client,
                                   online::ConfiguredScoreEndpoint(platform::QSettingsStore()));
    // The endpoint comes from the stored settings, so the address is printed before the upload can
    // fail or time out.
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
    const BenchSettings settings = ParseBenchArguments(args);
    // Both files are tried before the benchmark starts, so a path that cannot be written ends the
    // command at once with a UsageProblem and not after the whole run.
    CheckWritable(settings.logFile);
    CheckWritable(settings.jsonFile);

    RunSession session;
    RunController& controller = session.Controller();
    session.View().Settled(QStringLiteral("Starting Benchmark now?"));  // the command is the answer
    // A stop time of 0 sets no limit: the run goes on until the benchmark ends or Ctrl+C stops it.
    // False means the click left no run active.
    if (!session.Run([&controller] { controller.Benchmark1Click(); }, 0)) {
        std::fprintf(stderr, "kalvo-cli: the benchmark did not start\n");
        return 1;
    }

    // The score of this run; HighestScore is the record, which a failed run leaves at 0 here.
    const int score = controller.HighestScore();
    std::printf("score: %d\n", score);
    if (!settings.logFile.isEmpty()) {
        SaveReport(settings.logFile, session.ReportLines());
    }
    if (!settings.jsonFile.isEmpty()) {
        QJsonArray processors;
        // The system mask covers every processor of the machine, because bench takes no --cpus.
        for (const int processor : ProcessorNumbers(session.SystemMask())) {
            processors.append(processor);
        }
        QJsonObject report =
            session.JsonReport(QStringLiteral("bench"), QJsonObject{{"processors", processors}});
        report.insert("score", score);
        report.insert("stoppedByOverheating", controller.StoppedByOverheating());
        SaveJsonReport(settings.jsonFile, report);
    }

    // The reports above are written first, so a run that gave no score still leaves its log and
    // JSON.
    if (score == 0) {
        std::fprintf(stderr, "kalvo-cli: the benchmark gave no score\n");
        return 1;
    }
    // An overheated run ends with 3 before the publish step, so its score is never uploaded.
    if (controller.StoppedByOverheating()) {
        return 3;
    }
    return settings.publish
               ? Publish(online::ProcessorSubmission(session.Info(), 0, score, controller.MaxMHz()),
                         settings)
               : 0;
}

// The static object registers the command when the program starts; the usage text lists the exit
// statuses this function returns.
const CommandRegistration registration({
    "bench",
    "  kalvo-cli bench [--log FILE] [--json FILE] [--publish [--name N] [--mail M] [--no-host]]\n"
    "      the benchmark on every processor; prints its score. --log and --json as for test.\n"
    "      --publish uploads the score to the online results with name N and e-mail address M\n"
    "      (the delete password goes there); --no-host sends NONE in place of the computer's\n"
    "      name. Exit status: 0 scored, 1 failed, 2 bad usage, 3 stopped by overheating",
    BenchCommand,
});

}  // namespace

}  // namespace kalvo::cli
