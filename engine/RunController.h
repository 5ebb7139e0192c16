#pragma once

// The logic of a test run or benchmark, without a window: starts and stops the workers, drives
// the 500 ms timer's four-phase tick (elapsed time and schedule, clock, error sound, automatic
// log saving, blinking, diagram samples, temperatures), counts errors, stops on error, on
// schedule and on overheating, and processes the end of a run including the benchmark score.
// The window (or the command line) owns one, calls its handlers and timer, and shows what it
// is told through RunView. Everything runs on the owner thread; the workers reach it only
// through their synchronous reports.

#include <QDateTime>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/FFTrun.h"
#include "engine/HealthSummary.h"
#include "engine/PerformanceDiagram.h"
#include "engine/RunProcessors.h"
#include "engine/RunView.h"
#include "engine/TextWorkerHost.h"

namespace kalvo {

struct ScheduleChoice {
    const char* text;
    int minutes;  // 0 = no end
};

// The items of the schedule box, in order; the last one runs for ever.
inline constexpr std::array<ScheduleChoice, 8> kSchedules{{{"5 mins", 5},
                                                           {"30 mins", 30},
                                                           {"1 hour", 60},
                                                           {"3 hours", 180},
                                                           {"6 hours", 360},
                                                           {"12 hours", 720},
                                                           {"1 day", 1440},
                                                           {"Forever", 0}}};

// The run options of the Tests and Options menus, with their start-up states.
struct RunOptions {
    bool highPriority = true;
    bool errorChecks = true;
    bool stopOnError = false;
    bool beepOnError = true;
    bool autoSaveLogs = false;
    std::size_t schedule = 0;
};

// What a run uses of the system; tests replace any of them.
struct RunServices {
    using WorkerFactory = std::function<std::unique_ptr<FFTrun>(WorkerHost&, OwnerCalls&)>;
    using NowFunction = std::function<QDateTime()>;

    WorkerFactory makeWorker;                        // default: real workers
    NowFunction now;                                 // default: the local time
    platform::ThreadScheduler* scheduler = nullptr;  // the owner thread's priority
};

class RunController : public TextWorkerHost {
  public:
    using Services = RunServices;

    // `diagram` is the window's performance strip; the controller feeds and samples it.
    RunController(RunView& view, RunProcessors& processors, OwnerCalls& owner,
                  PerformanceDiagram& diagram, Services services = {});
    ~RunController() override;

    // Handlers.
    void GoButtonClick();
    void StartEndClick(bool start);  // Run (F9) and Stop (Esc)
    void Benchmark1Click();
    void Timer1Timer();
    void StartStop(bool start);

    // A new processor choice from the affinity dialog. During a run each worker whose
    // processor stays chosen runs on (or resumes), one whose processor was cleared pauses, and
    // a newly chosen processor gets a worker of its own at once; then the health page is
    // refreshed with the new choice.
    void ApplyAffinity(std::uint32_t chosen);

    // Options; each updates the state the workers and the health summary read.
    RunOptions& Options() { return options_; }
    void SetHighPriority(bool on);
    void SetErrorChecks(bool on);

    // State.
    bool IsRunning() const;
    bool RunActive() const { return runActive_; }
    bool IsBenchmarkMode() const { return benchmarkMode_; }
    int ErrorCount() const { return errorCount_; }
    bool UserStopped() const { return userStopped_; }
    // The last run (or the one going on) was stopped because the processor overheated.
    bool StoppedByOverheating() const { return stoppedByOverheating_; }
    int HighestScore() const { return highestScore_; }
    int MaxMHz() const { return maxMHz_; }
    int TickPhase() const { return phase_; }
    QDateTime EndTime() const { return endTime_; }
    const std::vector<std::unique_ptr<FFTrun>>& Workers() const { return workers_; }
    // The caption without a score; the benchmark's caption is built from it.
    void SetInitialCaption(const QString& caption) { initialCaption_ = caption; }
    // Resets the benchmark record when another processor is shown.
    void ResetHighestScore();
    // Set when the program is closing: workers leave their inner loop at once.
    void SetApplicationTerminating() { terminating_ = true; }
    // Whether the newest version the update check found is not newer than this program.
    void SetLatestVersionInUse(bool latest);
    // Recomputes the health page; `mask` is the run's processors, 0 for the chosen ones.
    void RefreshHealth(std::uint32_t mask);
    const HealthSummary& Health() const { return health_; }

    // Worker reports (owner thread).
    void AddTransforms(int count) override;
    void WorkerFailed(const FFTrun& worker, const std::string& message) override;
    bool ErrorChecksEnabled() const override { return errorChecksShared_; }
    bool ApplicationTerminating() const override { return terminating_; }

  protected:
    void AddRunLine(const QString& line) override { view_.AddRunLine(line); }
    void AddResultLine(const QString& line) override { view_.AddResultLine(line); }
    void CountError() override;
    void ClearRunActive() override { runActive_ = false; }

  private:
    void StartWorkers();
    void AbandonStart();
    void StopWorkers();
    void EndOfRun();
    void ReportScore(double total, bool& newRecord);
    void Housekeeping();
    void ReadTemperatures();
    void RaiseOwnerPriority(bool raise);
    QDateTime Now() const { return now_(); }

    RunView& view_;
    RunProcessors& processors_;
    OwnerCalls& owner_;
    PerformanceDiagram& diagram_;
    RunServices::WorkerFactory makeWorker_;
    RunServices::NowFunction now_;
    platform::ThreadScheduler& scheduler_;

    RunOptions options_;
    std::atomic<bool> errorChecksShared_{true};
    std::atomic<bool> terminating_{false};

    std::vector<std::unique_ptr<FFTrun>> workers_;
    bool runActive_ = false;
    bool benchmarkMode_ = false;
    int errorCount_ = 0;
    bool errorShown_ = false;      // the first-error display has been made for this run
    bool stoppedByError_ = false;  // the automatic stop on error ended this run
    bool stoppedByOverheating_ = false;
    QDateTime startTime_;
    QDateTime endTime_;       // invalid = no schedule
    QDateTime lastAutoSave_;  // invalid = never in this run
    bool userStopped_ = false;
    bool diagramActive_ = false;
    int maxMHz_ = 0;
    int highestScore_ = 0;
    QString initialCaption_;
    int savedOwnerPriority_ = 0;
    bool ownerPriorityRaised_ = false;
    int phase_ = 0;
    bool inHousekeeping_ = false;
    // The health page's temperatures as shown (0 until the first reading).
    int cpuTemp_ = 0;
    int tjMax_ = 0;
    bool latestVersionInUse_ = true;
    HealthSummary health_;
};

}  // namespace kalvo
