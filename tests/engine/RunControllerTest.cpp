/*
 * Drives RunController through whole runs against recording fakes: a view that keeps what it is
 * shown and answers confirmations, fixed processor readings, and real FFTrun workers whose
 * transform only copies its input and advances a manual clock of their own. The test owns the
 * controller's clock and moves it by hand. Each Tick first serves the calls the workers queued for
 * the window thread and then fires one timer tick, so logs, panels and status can be checked tick
 * by tick. The atomics spoil and fail, shared with the worker threads, inject wrong results and
 * thrown errors, and two recording schedulers keep the priorities set on the workers and on the
 * window thread.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLocale>
#include <chrono>
#include <deque>
#include <map>

#include "GuiTestSupport.h"
#include "WorkerTestSupport.h"
#include "engine/BenchmarkScore.h"
#include "engine/BgrColor.h"
#include "engine/OwnerCalls.h"
#include "engine/RunController.h"

namespace kalvo {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Records what the controller shows; answers confirmations with `answer`.
class RecordingView : public RunView {
  public:
    // Run log and results log lines in the order shown, and the instruction text of every
    // confirmation asked.
    QStringList runLog, resultsLog, asked;
    // Status bar text by panel number; the last text set for a panel wins.
    std::map<int, QString> status;
    QString goButton, workPanel, caption, elapsed, timeStart, timeEnd, errorPanel, thermal;
    BgrColor goPanel = 0, workColour = 0;
    bool scoreVisible = false, scoreEnabled = true, stopped = false, benchmark = false;
    int answer = 1, sounds = 0, saves = 0, newRecords = 0, detections = 0, testsPage = 0;
    // Last values passed to SetTemperaturePanels; -1 means it was never called.
    int highest = -1, maximum = -1, shown = -1;
    QString verdict;

    void AddRunLine(const QString& line) override { runLog << line; }
    void AddResultLine(const QString& line) override { resultsLog << line; }
    void ClearResults() override { resultsLog.clear(); }
    void SetGoButton(const QString& c) override { goButton = c; }
    void EnableGoButton(bool) override {}
    void SetGoPanelColour(std::uint32_t bgr) override { goPanel = bgr; }
    void SetWorkPanel(const QString& text, std::uint32_t font) override {
        workPanel = text;
        workColour = font;
        stopped = false;
    }
    void SetBlink(bool) override {}
    void SetTimeStart(const QString& t) override { timeStart = t; }
    void SetTimeEnd(const QString& t) override { timeEnd = t; }
    void SetElapsed(const QString& t) override { elapsed = t; }
    QString Elapsed() const override { return elapsed; }
    void SetErrorPanel(const QString& text, std::uint32_t) override { errorPanel = text; }
    void ShowThermalPanel(bool) override {}
    void SetThermalText(const QString& t) override { thermal = t; }
    void EnableSchedule(bool) override {}
    void SetStatus(int panel, const QString& text) override { status[panel] = text; }
    void ShowTestsPage() override { ++testsPage; }
    void ShowStopped() override { stopped = true; }
    void SetCaption(const QString& c) override { caption = c; }
    void SetScoreButton(bool visible) override { scoreVisible = visible; }
    bool ScoreButtonVisible() const override { return scoreVisible; }
    void EnableScoreButton(bool enabled) override { scoreEnabled = enabled; }
    void PostNewRecord() override { ++newRecords; }
    void SetBenchmarkMode(bool on) override { benchmark = on; }
    void SetSpeedPanel(int) override {}
    void SetTemperaturePanels(int h, int m, int s) override {
        highest = h;
        maximum = m;
        shown = s;
    }
    void ShowHealth(const HealthSummary& health) override {
        if (health.Verdict())
            verdict = health.Verdict()->text;
    }
    int ShowTaskMessage(const QString&, const QString& instruction, const QString&, int,
                        int) override {
        asked << instruction;
        return answer;
    }
    void PlayErrorSound() override { ++sounds; }
    void AutoSaveLogs() override { ++saves; }
    void DetectProcessorsIfDue() override { ++detections; }
};

// Two CPUs, both selected, at a temperature of 50 against a TjMax of 100, so no run overheats
// unless a test raises a value.
class FixedProcessors : public RunProcessors {
  public:
    std::uint32_t system = 0b11, selected = 0b11;
    double temperature = 50, maxTemperature = 50, tjMax = 100;
    bool detected = true;

    bool Detected() const override { return detected; }
    std::uint32_t SystemAffinityMask() const override { return system; }
    std::uint32_t SelectedMask() const override { return selected; }
    QString ShownName() const override { return "Intel(R) Core(TM)2 CPU  6600 @ 2.40GHz"; }
    int ShownSpeedMHz() const override { return 2400; }
    void MeasureShownSpeed() override {}
    double ShownTemperature() const override { return temperature; }
    void ReadShownTemperature() override {}
    double ShownTjMax() const override { return tjMax; }
    bool ShownIsAMD() const override { return false; }
    int ShownCoreCount() const override { return 2; }
    double MaxTemperature() override { return maxTemperature; }
    int ThreadCount() const override { return 2; }
};

class RunControllerTest : public ::testing::Test {
  protected:
    // The diagram is built in the initialiser list because it needs a size and a colour.
    RunControllerTest() : diagram(QSize(100, 40), Qt::white) {
        test::EnsureGuiApplication();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        RunServices services;
        // The controller reads time only through this lambda, so tests move the run clock by
        // assigning to now.
        services.now = [this] { return now; };
        services.scheduler = &ownerScheduler;
        services.makeWorker = [this](WorkerHost& host, OwnerCalls& calls) {
            // Each worker has a clock of its own, so its elapsed time is its passes alone.
            test::ManualClock& clock = clocks.emplace_back();
            WorkerServices ws;
            ws.clock = &clock;
            ws.scheduler = &scheduler;
            // The pass counter is captured per worker, so the spoil count of eleven runs for each
            // worker separately.
            ws.transform = [this, &clock, pass = 0](const TComplex* src, TComplex* dst) mutable {
                // Copying makes the output equal to the input on every pass, so results only
                // differ when spoil or fail is set.
                std::copy_n(src, FFTrun::Size, dst);
                // Each pass advances this worker's clock by msPerPass milliseconds; a benchmark's
                // time therefore follows msPerPass exactly.
                clock.tick += msPerPass;
                // The last of a test round's eleven passes differs from the reference.
                if (spoil && ++pass % 11 == 0) {
                    dst[7].re += 1;
                }
                if (fail) {
                    // The exception leaves through the worker's pass, and the controller logs it
                    // as that thread having stopped.
                    throw std::runtime_error("boom");
                }
            };
            return std::make_unique<FFTrun>(host, calls, ws);
        };
        controller = std::make_unique<RunController>(view, processors, owner, diagram, services);
        controller->SetInitialCaption("Kalvo Processor Stress Test");
    }

    // Destroys the controller and its workers before any member it refers to, such as the owner
    // queue, the view and the clocks.
    ~RunControllerTest() override { controller.reset(); }

    // One timer tick, half a second after the previous one; workers get time to report first.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // The predicate is never true, so every tick waits the full 2 ms for queued worker
            // calls before the clock moves.
            owner.ServeUntil([] { return false; }, 2ms);
            now = now.addMSecs(500);
            controller->Timer1Timer();
        }
    }

    void WaitForWorkersToEnd() {
        // Gives the workers up to 30 seconds to clear both flags while their queued calls are
        // served.
        ASSERT_TRUE(owner.ServeUntil(
            [&] { return !controller->RunActive() && !controller->IsRunning(); }, 30s));
    }

    // Ticks until the end of the run has been processed.
    void FinishRun() {
        WaitForWorkersToEnd();
        // The end of the run is only taken up by the next timer tick, which is what empties the
        // worker list.
        Tick();
        ASSERT_TRUE(controller->Workers().empty());
    }

    QDateTime now{QDate(2026, 12, 13), QTime(10, 0, 0)};
    OwnerCallQueue owner;
    RecordingView view;
    FixedProcessors processors;
    std::deque<test::ManualClock> clocks;
    test::RecordingScheduler scheduler;       // the workers'
    test::RecordingScheduler ownerScheduler;  // the window thread's
    std::atomic<std::uint32_t> msPerPass{1};
    std::atomic<bool> spoil{false};
    std::atomic<bool> fail{false};
    PerformanceDiagram diagram;
    std::unique_ptr<RunController> controller;
};

TEST_F(RunControllerTest, ForeverAsksAndCancelStartsNothing) {
    // The last schedule runs forever, which needs a confirmation first.
    controller->Options().schedule = kSchedules.size() - 1;
    // Answer 2 declines the confirmation, so GO must leave everything idle.
    view.answer = 2;
    controller->GoButtonClick();
    EXPECT_THAT(view.asked, ElementsAre("Executing Tests Forever?"));
    EXPECT_FALSE(controller->RunActive());
    EXPECT_TRUE(controller->Workers().empty());
}

TEST_F(RunControllerTest, NoTemperatureAsksBeforeEveryStart) {
    // A temperature of 0 counts as no reading, and each start asks again rather than remembering
    // the answer.
    processors.temperature = 0;
    view.answer = 2;
    controller->GoButtonClick();
    controller->GoButtonClick();
    EXPECT_THAT(view.asked, ElementsAre("Executing Thermal Tests?", "Executing Thermal Tests?"));
    EXPECT_FALSE(controller->RunActive());
}

TEST_F(RunControllerTest, ScheduledRunEndsWithItsScheduleLines) {
    controller->GoButtonClick();
    ASSERT_TRUE(controller->RunActive());
    EXPECT_TRUE(view.asked.isEmpty());
    EXPECT_EQ(controller->Workers().size(), 2u);
    // The default schedule ends five minutes after the start.
    EXPECT_EQ(controller->EndTime(), now.addSecs(5 * 60));
    EXPECT_EQ(view.goButton, "&STOP");
    EXPECT_EQ(view.workPanel, "FFT TESTS ARE RUNNING");
    EXPECT_EQ(view.goPanel, kLightGreen);
    Tick(3);
    EXPECT_EQ(view.status[2], "Running Tests....");  // phase 3: four dots
    // Moves the clock to exactly the end time; the next tick sees the run as due to stop.
    now = now.addSecs(5 * 60);
    Tick();  // past the end time: stop requested
    EXPECT_FALSE(controller->RunActive());
    FinishRun();
    EXPECT_THAT(view.runLog, Contains("Scheduled Run: 5 mins"));
    EXPECT_EQ(view.runLog.mid(view.runLog.size() - 2),
              QStringList({"Run time schedule completed.", "All threads stopped."}));
    EXPECT_TRUE(view.stopped);
    EXPECT_EQ(view.goButton, "&GO");
    EXPECT_EQ(view.goPanel, kLightBlue);
}

TEST_F(RunControllerTest, StoppedWithGoLogsOnlyAllThreadsStopped) {
    controller->GoButtonClick();
    Tick(2);
    controller->GoButtonClick();  // STOP: clears the end time
    EXPECT_EQ(view.status[2], "Stopping...");
    FinishRun();
    EXPECT_EQ(view.runLog.last(), "All threads stopped.");
    EXPECT_THAT(view.runLog, Not(Contains("Run time schedule completed.")));
    // Only two workers exist, so no log line may name a third thread.
    for (const QString& line : view.runLog)
        EXPECT_FALSE(line.startsWith("Thread 3")) << line.toStdString();
}

TEST_F(RunControllerTest, AutoStopOnTheFirstFailedRound) {
    // One CPU gives a single worker, so exactly one failed round is seen before the automatic
    // stop.
    processors.selected = 0b1;
    controller->Options().stopOnError = true;
    spoil = true;
    controller->GoButtonClick();
    FinishRun();
    EXPECT_EQ(controller->ErrorCount(), 1);
    EXPECT_EQ(view.status[3], "Errors: 1");
    EXPECT_THAT(view.resultsLog, Contains("Stopping tests automaticaly..."));
    EXPECT_EQ(view.testsPage, 1);
    // An automatic stop is not the schedule's end.
    EXPECT_THAT(view.runLog, Not(Contains("Run time schedule completed.")));
}

TEST_F(RunControllerTest, ErrorSoundRepeatsUntilTheUserStops) {
    spoil = true;
    controller->GoButtonClick();
    // Waits for a worker to report an error before the tick that shows the error panels.
    ASSERT_TRUE(owner.ServeUntil([&] { return controller->ErrorCount() > 0; }, 10s));
    Tick();
    EXPECT_EQ(view.workPanel, "FFT ERRORS ARE FOUND");
    EXPECT_EQ(view.workColour, kRed);
    EXPECT_EQ(view.goPanel, kLightRed);
    controller->StartStop(false);  // ended by something other than the user
    FinishRun();
    const int before = view.sounds;
    Tick(8);  // 4 seconds: phase 2 comes twice
    EXPECT_EQ(view.sounds - before, 2);
    controller->StartEndClick(false);  // Esc while idle: silence, nothing else
    EXPECT_FALSE(controller->RunActive());
    Tick(8);
    EXPECT_EQ(view.sounds - before, 2);
}

TEST_F(RunControllerTest, OverheatingStopsTheRun) {
    controller->GoButtonClick();
    processors.maxTemperature = 95;  // tjMax 100: 95 % is critical
    // Going by the tick counts in these tests, the phases run in a cycle of four, and the fourth
    // tick after GO reaches phase 0, where the temperature is checked.
    Tick(4);                         // reaches phase 0
    EXPECT_THAT(view.resultsLog, Contains("Stopping tests due to CPU overheating..."));
    EXPECT_EQ(view.thermal, "95°C");
    EXPECT_FALSE(controller->RunActive());
    FinishRun();
    EXPECT_THAT(view.runLog, Contains("Stopped due to CPU thermal: \t95°C"));
    EXPECT_TRUE(controller->StoppedByOverheating());

    // The next run starts without the mark, and a stop by the user does not set it.
    processors.maxTemperature = 50;
    controller->GoButtonClick();
    // Starting a new run clears the overheating mark.
    EXPECT_FALSE(controller->StoppedByOverheating());
    Tick(4);
    controller->GoButtonClick();
    FinishRun();
    EXPECT_FALSE(controller->StoppedByOverheating());
}

// With no temperature at all the run keeps going and the health verdict only warns.
TEST_F(RunControllerTest, NoReadingIsAWarningNotAnOverheat) {
    processors.temperature = 0;
    processors.maxTemperature = 0;
    controller->GoButtonClick();  // answered OK
    Tick(4);
    EXPECT_TRUE(controller->RunActive());
    EXPECT_EQ(view.verdict, "ERROR ISSUES DETECTED");
    controller->GoButtonClick();
    FinishRun();
}

TEST_F(RunControllerTest, FirstAutomaticSaveAtTheFirstHousekeepingAfterGo) {
    controller->Options().autoSaveLogs = true;
    controller->GoButtonClick();
    // The first save comes at the phase-3 housekeeping right after GO, not after a wait.
    Tick(3);  // phase 3
    EXPECT_EQ(view.saves, 1);
    // 28 ticks are 14 seconds, which is under the 15 seconds that must pass between saves.
    Tick(28);  // 14 s later: not yet
    EXPECT_EQ(view.saves, 1);
    // Four more ticks make 16 seconds since the last save.
    Tick(4);  // more than 15 s after the last save
    EXPECT_EQ(view.saves, 2);
    controller->GoButtonClick();
    FinishRun();
    EXPECT_EQ(view.saves, 3);  // and once at the end of the run
}

TEST_F(RunControllerTest, BenchmarkScoresAndRaisesTheRecord) {
    // Each worker runs 151 passes; at 8 ms a pass its own clock advances by 151 × 8 = 1208 ms.
    msPerPass = 8;  // 151 passes: 1208 ms per worker
    controller->Benchmark1Click();
    EXPECT_THAT(view.asked, ElementsAre("Starting Benchmark now?"));
    EXPECT_TRUE(controller->IsBenchmarkMode());
    EXPECT_EQ(view.workPanel, "FFT BENCHMARK RUNNING");
    EXPECT_EQ(view.resultsLog.last(), "Please wait! Benchmark is in progress...");
    Tick();
    FinishRun();
    // 150000 / 1208 = 124.17, and 2 × 7 × 124.17 = 1738.4, which rounds to a score of 1738.
    const int expected =
        static_cast<int>(RoundHalfEven(2 * 7 * static_cast<double>(150000.0L / 1208)));
    EXPECT_EQ(controller->HighestScore(), expected);
    EXPECT_EQ(view.caption, QString("Kalvo Processor Stress Test - [Score: %1]").arg(expected));
    EXPECT_THAT(view.resultsLog, Contains("Intel Core2 CPU 6600 running at 2.40GHz"));
    EXPECT_THAT(view.resultsLog,
                Contains(QString("Kalvo Benchmark Score Achieved: \t%1").arg(expected)));
    EXPECT_THAT(view.runLog, Contains("Benchmark completed."));
    EXPECT_TRUE(view.scoreVisible);
    EXPECT_EQ(view.newRecords, 1);
    EXPECT_FALSE(controller->IsBenchmarkMode());

    // At 10 ms a pass a worker takes 1510 ms, which gives a lower score, so the record and the
    // caption keep 1738.
    msPerPass = 10;  // slower: no new record, the caption keeps the highest
    controller->Benchmark1Click();
    FinishRun();
    EXPECT_EQ(controller->HighestScore(), expected);
    EXPECT_EQ(view.newRecords, 1);
    EXPECT_THAT(view.resultsLog,
                Contains(QString("Highest Benchmark Score so far: \t%1").arg(expected)));
}

TEST_F(RunControllerTest, TheWindowThreadGetsItsPriorityBackWhenARunEnds) {
    // Starts the window thread at a known priority so that its restoration can be checked.
    const int before = ownerScheduler.current = 3;
    // A benchmark ends by itself: its workers clear the run-active flag, nobody stops it.
    controller->Benchmark1Click();
    EXPECT_NE(ownerScheduler.current, before);
    FinishRun();
    EXPECT_EQ(ownerScheduler.current, before);
    // A test stopped with GO gives it back once, not twice.
    controller->GoButtonClick();
    controller->GoButtonClick();
    FinishRun();
    EXPECT_EQ(ownerScheduler.current, before);
    // Two runs, each with one change and one restore, make four SetPriority calls; a second
    // restore after the GO stop would make five.
    EXPECT_EQ(ownerScheduler.Priorities().size(), 4u);
}

TEST_F(RunControllerTest, RefusedProcessorLeavesTheWindowIdle) {
    // A nonzero return from SetAffinity is a refusal, and the start throws instead of leaving a
    // half-started run.
    scheduler.refuseAffinityWith = 22;
    EXPECT_THROW(controller->GoButtonClick(), std::runtime_error);
    EXPECT_FALSE(controller->RunActive());
    EXPECT_TRUE(controller->Workers().empty());
    // A return of 0 accepts the affinity, so the same controller can start normally afterwards.
    scheduler.refuseAffinityWith = 0;
    controller->GoButtonClick();
    EXPECT_TRUE(controller->RunActive());
    controller->GoButtonClick();
    FinishRun();
}

TEST_F(RunControllerTest, AWorkerThatFailsEndsTheRunWithItsMessage) {
    processors.selected = 0b1;
    fail = true;
    controller->GoButtonClick();
    FinishRun();
    // The worker's exception text reaches the run log, tagged with its thread number.
    EXPECT_THAT(view.runLog, Contains("Thread 1 stopped: boom"));
    EXPECT_EQ(view.runLog.last(), "All threads stopped.");
}

TEST_F(RunControllerTest, AffinityChangesPauseResumeAndAddWorkers) {
    processors.system = 0b1111;
    processors.selected = 0b0011;
    controller->GoButtonClick();
    ASSERT_EQ(controller->Workers().size(), 2u);
    // Of the four system CPUs this keeps CPU 0, drops CPU 1 and adds CPU 3.
    controller->ApplyAffinity(0b1001);  // clear CPU 1, add CPU 3
    ASSERT_EQ(controller->Workers().size(), 3u);
    // The worker for a dropped CPU stays in the list, suspended rather than removed, and the new
    // worker is appended after it.
    const FFTrun& cpu1 = *controller->Workers()[1];
    const FFTrun& cpu3 = *controller->Workers()[2];
    EXPECT_EQ(cpu1.AffinityMask(), 0b10u);
    EXPECT_TRUE(cpu1.Suspended());
    EXPECT_EQ(cpu3.AffinityMask(), 0b1000u);
    EXPECT_TRUE(cpu3.Running());
    EXPECT_THAT(scheduler.Priorities(), Contains(5));  // the added worker starts below normal
    controller->ApplyAffinity(0b1011);                 // CPU 1 back
    // Selecting CPU 1 again resumes its paused worker instead of adding one.
    EXPECT_FALSE(cpu1.Suspended());
    EXPECT_EQ(controller->Workers().size(), 3u);
    // Drops CPUs 1 and 3, so two workers are paused when the stop comes.
    controller->ApplyAffinity(0b0001);
    controller->GoButtonClick();  // the stop resumes paused workers so that they can end
    FinishRun();
    EXPECT_EQ(view.runLog.last(), "All threads stopped.");
}

TEST_F(RunControllerTest, ElapsedTimeAndFirstDetection) {
    processors.detected = false;
    // Until the processors are detected, each idle tick asks for detection.
    Tick();
    EXPECT_EQ(view.detections, 1);
    processors.detected = true;
    controller->Options().schedule = kSchedules.size() - 1;  // no end time to reach
    controller->GoButtonClick();
    // 25 h 3 min 4 s minus half a second; the tick adds that half second back, giving exactly
    // 90184 s, shown as "1d 01:03:04".
    now = now.addMSecs((25 * 3600 + 3 * 60 + 4) * 1000 - 500);
    Tick();
    EXPECT_EQ(view.elapsed, "1d 01:03:04");
    controller->GoButtonClick();
    FinishRun();
}

}  // namespace
}  // namespace kalvo
