/*
 * Drives a test or benchmark run between the view, the processor data and the worker threads. A
 * start creates one worker per set bit of an affinity mask and raises the calling thread's
 * priority. A stop only asks the workers to end; EndOfRun finishes the run on a later timer tick,
 * once none is still running. Timer1Timer steps a four-phase counter that Housekeeping uses to
 * spread its periodic work over the ticks, and most state changes end in RefreshHealth.
 */
#include "engine/RunController.h"

#include <algorithm>

#include "engine/BenchmarkScore.h"
#include "engine/BgrColor.h"
#include "engine/ElapsedText.h"
#include "engine/ProcessorName.h"
#include "platform/UserLocale.h"

namespace kalvo {

namespace {

// Codes handed to ShowTaskMessage for its buttons and icon, and the result a confirmation below
// must return for the action to go on.
constexpr int kOkCancel = 9;
constexpr int kWarningIcon = 65530;
constexpr int kQuestionIcon = 99;
constexpr int kOk = 1;
// Auto-save runs only on phase-3 ticks while workers run, and only when more than this much time
// has passed since the last save.
constexpr qint64 kAutoSaveIntervalMs = 15'000;

std::unique_ptr<FFTrun> MakeRealWorker(WorkerHost& host, OwnerCalls& owner) {
    return std::make_unique<FFTrun>(host, owner);
}

QDateTime LocalNow() {
    return QDateTime::currentDateTime();
}

}  // namespace

// A service left empty in `services` falls back to real FFTrun workers, the local clock and the
// platform's default scheduler.
RunController::RunController(RunView& view, RunProcessors& processors, OwnerCalls& owner,
                             PerformanceDiagram& diagram, Services services)
    : view_(view),
      processors_(processors),
      owner_(owner),
      diagram_(diagram),
      makeWorker_(services.makeWorker ? std::move(services.makeWorker)
                                      : RunServices::WorkerFactory(MakeRealWorker)),
      now_(services.now ? std::move(services.now) : RunServices::NowFunction(LocalNow)),
      scheduler_(services.scheduler ? *services.scheduler : platform::DefaultThreadScheduler()) {}

RunController::~RunController() {
    // Workers report to this object until they end; ending them here keeps their last calls
    // from reaching a controller that is gone.
    terminating_ = true;
    for (auto& worker : workers_) {
        // Resumed before the request, so that a suspended worker also sees it.
        worker->Resume();
        worker->Terminate();
    }
    workers_.clear();
}

// True while any worker thread still runs. runActive_ holds the requested state instead, so after
// a stop request the two differ until the last worker has ended.
bool RunController::IsRunning() const {
    return std::any_of(workers_.begin(), workers_.end(),
                       [](const auto& worker) { return worker->Running(); });
}

void RunController::GoButtonClick() {
    // Both confirmations are asked only before a start, when nothing runs. Any result other than
    // kOk cancels the click with nothing changed.
    if (!IsRunning() && options_.schedule == kSchedules.size() - 1 &&
        view_.ShowTaskMessage(
            QStringLiteral("Starting"), QStringLiteral("Executing Tests Forever?"),
            QStringLiteral("Running tests with no scheduled termination is dangerous!"), kOkCancel,
            kWarningIcon) != kOk) {
        return;
    }
    if (!IsRunning() && processors_.ShownTemperature() == 0 &&
        view_.ShowTaskMessage(
            QStringLiteral("Starting"), QStringLiteral("Executing Thermal Tests?"),
            QStringLiteral("Running tests with no CPU thermal monitoring is dangerous!"), kOkCancel,
            kWarningIcon) != kOk) {
        return;
    }
    // A stop through this button leaves no end time, so EndOfRun adds neither a schedule line nor
    // a thermal line for it. On a start, StartWorkers sets a fresh end time.
    endTime_ = QDateTime();
    lastAutoSave_ = QDateTime();
    // Keeps the error sound quiet after a user stop; StartWorkers clears it when a run starts.
    userStopped_ = true;
    // While a benchmark runs the button does nothing; only EndOfRun or AbandonStart leaves
    // benchmark mode.
    if (!benchmarkMode_ && processors_.Detected()) {
        StartStop(!IsRunning());
    }
}

// Toggles only when the requested state differs from runActive_. An end request marks the stop as
// the user's even when nothing toggled.
void RunController::StartEndClick(bool start) {
    if (runActive_ != start) {
        GoButtonClick();
    }
    if (!start) {
        userStopped_ = true;
    }
}

void RunController::Benchmark1Click() {
    if (IsRunning() || !processors_.Detected()) {
        return;
    }
    if (view_.ShowTaskMessage(
            QStringLiteral("Benchmark"), QStringLiteral("Starting Benchmark now?"),
            QStringLiteral("This benchmark test will rate your CPU-s speed in a minute."),
            kOkCancel, kQuestionIcon) != kOk) {
        return;
    }
    // Benchmark mode makes StartWorkers use the system affinity mask instead of the selected one.
    // It keeps the Go button disabled until EndOfRun or AbandonStart.
    view_.SetCaption(initialCaption_);
    view_.ShowTestsPage();
    view_.AddRunLine(QStringLiteral("Starting Kalvo benchmark:"));
    view_.EnableGoButton(false);
    benchmarkMode_ = true;
    view_.SetBenchmarkMode(true);
    StartStop(true);
    view_.AddResultLine(QStringLiteral("Please wait! Benchmark is in progress..."));
}

// Priority and yield follow only a change of runActive_; the workers follow the request
// separately. A start while old workers are still ending finds IsRunning true and starts none.
void RunController::StartStop(bool start) {
    if (runActive_ != start) {
        runActive_ = start;
        RaiseOwnerPriority(start);
        scheduler_.Yield();
    }
    if (start && !IsRunning()) {
        StartWorkers();
    } else if (!start && IsRunning()) {
        StopWorkers();
    }
}

void RunController::RaiseOwnerPriority(bool raise) {
    // Raised once per run and given back once: by the stop request, or by the end of a run
    // whose workers all ended by themselves (a benchmark).
    if (raise == ownerPriorityRaised_) {
        return;
    }
    ownerPriorityRaised_ = raise;
    const pid_t self = platform::CurrentThreadId();
    if (raise) {
        savedOwnerPriority_ = scheduler_.Priority(self);
        // When the highest level is refused, above normal is tried. The priority saved before it
        // is restored by the matching lowering call.
        if (!scheduler_.SetPriority(self, static_cast<int>(platform::ThreadPriority::Highest))) {
            scheduler_.SetPriority(self, static_cast<int>(platform::ThreadPriority::AboveNormal));
        }
    } else {
        scheduler_.SetPriority(self, savedOwnerPriority_);
    }
}

void RunController::StartWorkers() {
    // One worker per set bit, each pinned to that one processor: mask 0b101 gives two workers, on
    // processors 0 and 2.
    const std::uint32_t mask =
        benchmarkMode_ ? processors_.SystemAffinityMask() : processors_.SelectedMask();
    workers_.clear();
    try {
        for (int bit = 0; bit < 32; ++bit) {
            const std::uint32_t one = std::uint32_t{1} << bit;
            if (mask & one) {
                auto worker = makeWorker_(*this, owner_);
                worker->SetAffinity(one);
                worker->SetBenchmark(benchmarkMode_);
                workers_.push_back(std::move(worker));
            }
        }
    } catch (...) {
        // None of them has started: drop them all and leave the window idle, so that a
        // refused processor does not leave a run that can be neither stopped nor ended.
        workers_.clear();
        AbandonStart();
        throw;
    }
    // An empty mask starts nothing and undoes what StartStop set.
    if (workers_.empty()) {
        AbandonStart();
        return;
    }

    view_.ClearResults();
    errorCount_ = 0;
    errorShown_ = false;
    stoppedByError_ = false;
    stoppedByOverheating_ = false;
    startTime_ = Now();
    userStopped_ = false;
    view_.EnableScoreButton(false);
    view_.SetTimeStart(platform::FormatDateTime(startTime_));
    view_.SetTimeEnd(QString());
    view_.SetElapsed(QString());
    view_.SetErrorPanel(QStringLiteral("None"), kGreen);
    if (benchmarkMode_) {
        maxMHz_ = 0;
        view_.SetGoPanelColour(kLightMagenta);
        view_.SetWorkPanel(QStringLiteral("FFT BENCHMARK RUNNING"), kPurple);
    } else {
        view_.SetGoPanelColour(kLightGreen);
        view_.SetWorkPanel(QStringLiteral("FFT TESTS ARE RUNNING"), kGreen);
    }
    view_.SetStatus(3, QString());
    view_.SetStatus(2, QStringLiteral("Starting..."));
    view_.SetGoButton(QStringLiteral("&STOP"));
    view_.ShowThermalPanel(true);
    view_.EnableSchedule(false);
    const ScheduleChoice& schedule = kSchedules.at(options_.schedule);
    // A schedule of 0 minutes has no end time and runs until stopped; one of 90 minutes ends 5400
    // s from now.
    endTime_ = schedule.minutes == 0 ? QDateTime() : Now().addSecs(schedule.minutes * 60);
    if (!benchmarkMode_ && endTime_.isValid()) {
        view_.AddRunLine(QStringLiteral("Scheduled Run: ") + QLatin1String(schedule.text));
    }
    RefreshHealth(mask);
    // Workers are resumed last, after the view, the end time and the health are set for the run.
    for (auto& worker : workers_) {
        worker->SetHighPriority(options_.highPriority);
        worker->Resume();
    }
}

// Undoes the state set before any worker ran: the active flag, the raised priority and, for a
// benchmark, its mode and the disabled Go button.
void RunController::AbandonStart() {
    runActive_ = false;
    RaiseOwnerPriority(false);
    if (benchmarkMode_) {
        benchmarkMode_ = false;
        view_.SetBenchmarkMode(false);
        view_.EnableGoButton(true);
    }
}

void RunController::StopWorkers() {
    view_.SetStatus(2, QStringLiteral("Stopping..."));
    for (auto& worker : workers_) {
        // A worker paused by the affinity dialog must run again to see the request.
        worker->Resume();
        worker->Terminate();
    }
}

void RunController::Timer1Timer() {
    // Cycles 0, 1, 2, 3, 0 and so on; Housekeeping picks its work by this phase.
    phase_ = (phase_ + 1) % 4;
    if (!workers_.empty()) {
        if (runActive_) {
            // The first error of a run changes the panels once; later errors are only counted by
            // CountError.
            if (errorCount_ > 0 && !errorShown_) {
                errorShown_ = true;
                view_.SetGoPanelColour(kLightRed);
                view_.SetWorkPanel(QStringLiteral("FFT ERRORS ARE FOUND"), kRed);
                view_.SetErrorPanel(view_.Elapsed(), kRed);
                RefreshHealth(0);
            }
            const QDateTime now = Now();
            // Elapsed time as a fraction of a day: 90 minutes is 5,400,000 ms, giving 0.0625.
            view_.SetElapsed(ElapsedText(startTime_.msecsTo(now) / 86'400'000.0));
            if (benchmarkMode_) {
                maxMHz_ = std::max(maxMHz_, processors_.ShownSpeedMHz());
            }
            if (endTime_.isValid() && now > endTime_) {
                // Only asks the workers to stop; EndOfRun follows on a later tick once none runs.
                StartStop(false);
            }
        } else if (!IsRunning()) {
            EndOfRun();
        }
    } else {
        view_.DetectProcessorsIfDue();
    }
    Housekeeping();
}

void RunController::EndOfRun() {
    benchmarkMode_ = false;
    view_.SetBenchmarkMode(false);
    view_.EnableGoButton(true);
    bool newRecord = false;
    // Scored before workers_ is cleared, because the score is taken from the workers. A positive
    // total is reported as a score, and kFailedBenchmark as a failure.
    const double total =
        ScoreBenchmark(workers_, [this](const QString& line) { view_.AddResultLine(line); });
    if (total > 0) {
        ReportScore(total, newRecord);
    } else if (total == kFailedBenchmark) {
        view_.AddRunLine(QStringLiteral("Benchmark failed due to FFT errors!"));
    }
    workers_.clear();
    RaiseOwnerPriority(false);
    view_.SetTimeEnd(platform::FormatDateTime(Now()));
    // A reason line is added only for a total of exactly 0 with a scheduled end and no error stop.
    // It names the temperature when its state is an error, and the completed schedule otherwise.
    if (total == 0 && endTime_.isValid() && !stoppedByError_) {
        if (health_.TemperatureState() == HealthState::hsError) {
            view_.AddRunLine(QStringLiteral("Stopped due to CPU thermal: \t%1°C").arg(cpuTemp_));
        } else {
            view_.AddRunLine(QStringLiteral("Run time schedule completed."));
        }
    }
    view_.AddRunLine(QStringLiteral("All threads stopped."));
    view_.EnableSchedule(true);
    view_.ShowThermalPanel(false);
    view_.ShowStopped();
    view_.SetGoButton(QStringLiteral("&GO"));
    view_.SetGoPanelColour(kLightBlue);
    view_.SetStatus(2, QString());
    RefreshHealth(0);
    if (options_.autoSaveLogs) {
        view_.AutoSaveLogs();
    }
    if (view_.ScoreButtonVisible()) {
        view_.EnableScoreButton(true);
    }
    // Posted last, after the view is back in its idle state.
    if (newRecord) {
        view_.PostNewRecord();
    }
}

void RunController::ReportScore(double total, bool& newRecord) {
    // The caption shows the highest score so far, which may come from an earlier run.
    const int score = static_cast<int>(RoundHalfEven(total));
    if (score > highestScore_) {
        highestScore_ = score;
        newRecord = true;
    }
    view_.SetCaption(QStringLiteral("%1 - [Score: %2]").arg(initialCaption_).arg(highestScore_));
    // maxMHz_ is shown in GHz with two decimals: 3600 MHz is passed as 3.6.
    view_.AddResultLine(QStringLiteral("%1 running at %2GHz")
                            .arg(CleanProcessorName(processors_.ShownName()),
                                 platform::FormatNumber(maxMHz_ / 1000.0, 2)));
    view_.AddResultLine(QString());
    view_.AddResultLine(QStringLiteral("Kalvo Benchmark Score Achieved: \t%1").arg(score));
    view_.AddResultLine(QStringLiteral("Highest Benchmark Score so far: \t%1").arg(highestScore_));
    view_.AddRunLine(QStringLiteral("Benchmark completed."));
    view_.SetScoreButton(true);
}

void RunController::Housekeeping() {
    // A nested tick (messages processed inside a save or a dialog) must not run it twice.
    if (inHousekeeping_) {
        return;
    }
    inHousekeeping_ = true;
    // Clears the flag on every exit, including an exception thrown from a view call.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{inHousekeeping_};

    const bool running = IsRunning();
    if (running && runActive_) {
        // One to four dots, following the phase: phase 0 shows one, phase 3 shows four.
        view_.SetStatus(2, QStringLiteral("Running Tests") + QString(phase_ + 1, u'.'));
    }
    if (phase_ == 1 && processors_.Detected()) {
        processors_.MeasureShownSpeed();
        view_.SetSpeedPanel(processors_.ShownSpeedMHz());
    }
    if (phase_ == 2 && options_.beepOnError && !userStopped_ && errorCount_ > 0) {
        view_.PlayErrorSound();
    }
    if (phase_ == 3 && running && options_.autoSaveLogs) {
        const QDateTime now = Now();
        if (!lastAutoSave_.isValid() || lastAutoSave_.msecsTo(now) > kAutoSaveIntervalMs) {
            lastAutoSave_ = now;
            view_.AutoSaveLogs();
        }
    }
    if (running) {
        // On at phases 0 and 2 and off at 1 and 3, so the blink changes on every tick.
        view_.SetBlink(phase_ == 0 || phase_ == 2);
    }
    if (phase_ == 0 && !benchmarkMode_ && (running || diagramActive_)) {
        // Checked before sampling. After the run ends, sampling goes on until one sample is taken
        // from an empty accumulator; that zero sample is still taken, then sampling stops. No
        // samples are taken in benchmark mode.
        diagramActive_ = running || diagram_.TransformAccumulator() != 0;
        diagram_.SampleDiagram();
    }
    if (phase_ == 0 && processors_.Detected()) {
        ReadTemperatures();
    }
}

void RunController::ReadTemperatures() {
    processors_.ReadShownTemperature();
    // The view and the health check both get these rounded values, and the check may stop the run
    // below.
    cpuTemp_ = static_cast<int>(RoundHalfEven(processors_.MaxTemperature()));
    const int maximum = static_cast<int>(RoundHalfEven(processors_.ShownTjMax()));
    const int shown = static_cast<int>(RoundHalfEven(processors_.ShownTemperature()));
    view_.SetTemperaturePanels(cpuTemp_, maximum, shown);
    view_.SetThermalText(QStringLiteral("%1°C").arg(cpuTemp_));
    tjMax_ = maximum;
    RefreshHealth(0);
    // A temperature error stops only an active run; the flag records why it stopped.
    if (runActive_ && health_.TemperatureState() == HealthState::hsError) {
        view_.AddResultLine(QStringLiteral("Stopping tests due to CPU overheating..."));
        stoppedByOverheating_ = true;
        StartStop(false);
    }
}

void RunController::CountError() {
    // The first error of the run brings the Tests page forward.
    if (errorCount_ == 0) {
        view_.ShowTestsPage();
    }
    ++errorCount_;
    view_.SetStatus(3, QStringLiteral("Errors: %1").arg(errorCount_));
    // Stopping needs both options; with error checks off, counted errors never stop the run.
    if (options_.stopOnError && options_.errorChecks) {
        view_.AddResultLine(QStringLiteral("Stopping tests automaticaly..."));
        stoppedByError_ = true;
        StartStop(false);
    }
}

void RunController::AddTransforms(int count) {
    // Counts from the workers build up in the diagram's accumulator until its next sample.
    diagram_.AddTransforms(count);
}

void RunController::WorkerFailed(const FFTrun& worker, const std::string& message) {
    // The worker has ended without its finished report, so its processor is no longer tested:
    // say so and stop the run, which then ends normally once the other workers are done.
    view_.AddRunLine(QStringLiteral("Thread %1 stopped: %2")
                         .arg(worker.ThreadNumber())
                         .arg(QString::fromStdString(message)));
    StartStop(false);
}

// While workers run, each of the 32 processor bits is matched against the workers pinned to it. A
// chosen bit resumes its workers, any other bit suspends them, and a chosen bit without a worker
// gets a new one. With nothing running, only the health is refreshed.
void RunController::ApplyAffinity(std::uint32_t chosen) {
    if (IsRunning()) {
        for (int bit = 0; bit < 32; ++bit) {
            const std::uint32_t one = std::uint32_t{1} << bit;
            bool found = false;
            for (auto& worker : workers_) {
                if (worker->AffinityMask() == one) {
                    found = true;
                    if (chosen & one) {
                        worker->Resume();
                    } else {
                        worker->Suspend();
                    }
                }
            }
            if (!found && (chosen & one)) {
                // Added while the run goes on: it starts below normal and keeps the high
                // priority it has from its construction, whatever the option says now.
                auto worker = makeWorker_(*this, owner_);
                worker->SetAffinity(one);
                worker->SetBenchmark(benchmarkMode_);
                worker->SetThreadPriority(static_cast<int>(platform::ThreadPriority::BelowNormal));
                worker->Resume();
                workers_.push_back(std::move(worker));
            }
        }
    }
    RefreshHealth(chosen);
}

void RunController::SetHighPriority(bool on) {
    // Stored for later starts and applied at once to the workers already present.
    options_.highPriority = on;
    for (auto& worker : workers_) {
        worker->SetHighPriority(on);
    }
    RefreshHealth(0);
}

void RunController::SetErrorChecks(bool on) {
    options_.errorChecks = on;
    errorChecksShared_ = on;
    RefreshHealth(0);
}

void RunController::ResetHighestScore() {
    highestScore_ = 0;
    maxMHz_ = 0;
    view_.SetCaption(initialCaption_);
}

}  // namespace kalvo

namespace kalvo {

void RunController::SetLatestVersionInUse(bool latest) {
    latestVersionInUse_ = latest;
    RefreshHealth(0);
}

// Rebuilds every health input from the current state on each call. `mask` is the run's mask when
// called from StartWorkers or ApplyAffinity, and 0 from the other callers. Every schedule except
// the last counts as limited.
void RunController::RefreshHealth(std::uint32_t mask) {
    HealthInputs in;
    in.runActive = runActive_;
    in.errorCount = errorCount_;
    in.tjMax = tjMax_;
    in.temperature = cpuTemp_;
    in.runMask = mask;
    in.selectedMask = processors_.SelectedMask();
    in.systemMask = processors_.SystemAffinityMask();
    in.vendorIsAmd = processors_.ShownIsAMD();
    in.coreCount = processors_.ShownCoreCount();
    in.threadCount = processors_.ThreadCount();
    in.scheduleLimited = options_.schedule != kSchedules.size() - 1;
    in.errorChecks = options_.errorChecks;
    in.highPriority = options_.highPriority;
    in.autoLogs = options_.autoSaveLogs;
    in.latestVersionInUse = latestVersionInUse_;
    health_.Refresh(in);
    view_.ShowHealth(health_);
}

}  // namespace kalvo
