// The main window driving a run: GO and STOP on the Tests page, an error with the automatic
// stop and the alarm, a benchmark up to its upload dialog, the options and the affinity choice
// as the health page shows them. The workers are real threads over a copying transform, bound
// to processors only on paper.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <algorithm>
#include <deque>

#include "engine/BgrColor.h"
#include "tests/engine/WorkerTestSupport.h"
#include "tests/ui/FormTestSupport.h"
#include "ui/TAffinityForm.h"
#include "ui/TScoresForm.h"

namespace kalvo::ui {
namespace {

using test::DialogAnswer;
using test::FormHarness;
using test::Press;

// Processes events until `done` holds; false after `ms` milliseconds without.
bool WaitUntil(const std::function<bool()>& done, int ms = 20000) {
    // Polls with processEvents so queued reports from worker threads reach the window; each pass
    // processes for at most 20 ms, so the timeout is checked at least that often.
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class WindowRunTest : public ::testing::Test {
  protected:
    // Builds the window over a recorded CPUID dump and replaces each worker's clock, scheduler and
    // transform, so runs are fast and every result is predictable.
    WindowRunTest() {
        RunServices run;
        run.scheduler = &scheduler;
        // Called once for each started worker. Each worker gets its own ManualClock; a deque keeps
        // earlier elements in place when more are added, so the reference captured by the
        // transform stays valid.
        run.makeWorker = [this](WorkerHost& host, OwnerCalls& calls) {
            kalvo::test::ManualClock& clock = clocks.emplace_back();
            WorkerServices services;
            services.clock = &clock;
            services.scheduler = &scheduler;
            // The transform copies its input unchanged, so each result equals the reference, and
            // it advances the manual clock by one tick per pass; pass is kept per worker, since
            // each lambda owns its own counter.
            services.transform = [this, &clock, pass = 0](const TComplex* src,
                                                          TComplex* dst) mutable {
                std::copy_n(src, FFTrun::Size, dst);
                clock.tick += 1;
                // The last pass of each round of eleven differs from the reference.
                if (spoil && ++pass % 11 == 0) {
                    dst[5].im += 1;
                }
            };
            return std::make_unique<FFTrun>(host, calls, services);
        };
        harness = std::make_unique<FormHarness>(
            cpu::LoadCpuidDump(test::DumpPath("intel_core2_kentsfield_6f7.txt")),
            test::FormOptions{}, std::move(run));
        form().stubbed = false;
        harness->ShowAndDetect();
    }

    // Stops any active run and waits for every worker thread to finish before the harness goes, so
    // nothing the workers use is destroyed under them.
    ~WindowRunTest() override {
        if (form().Controller().RunActive()) {
            form().Controller().StartStop(false);
        }
        WaitUntil([this] { return !form().Controller().IsRunning(); });
        harness.reset();
    }

    test::StubForm& form() { return *harness->form; }
    TestsTab& tests() { return *form().TabSheet4; }
    HealthTab& health() { return *form().TabSheet5; }
    bool Idle() {
        return form().Controller().Workers().empty() && !form().Controller().RunActive();
    }

    // GO; a question about the temperature reading is answered with OK.
    void PressGo() {
        // A timer repeating every 5 ms clicks OK on whatever message box is modal, so a question
        // raised inside the GO click does not block it; the timer stops when this function
        // returns.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box->button(QMessageBox::Ok)->click();
            }
        });
        answer.start(5);
        tests().GoButton->click();
    }

    // Declared before harness so that the scheduler and clocks outlive the form and its workers.
    kalvo::test::RecordingScheduler scheduler;
    std::deque<kalvo::test::ManualClock> clocks;
    std::atomic<bool> spoil{false};
    std::unique_ptr<FormHarness> harness;
};

TEST_F(WindowRunTest, GoStartsATestOnEveryChosenProcessorAndGoAgainStopsIt) {
    PressGo();
    // Four workers: by default every processor of the dump is chosen, as the affinity test also
    // shows with 0b1111.
    EXPECT_EQ(form().Controller().Workers().size(), 4u);
    EXPECT_EQ(tests().GoButton->text(), "&STOP");
    EXPECT_EQ(tests().GoPanel->Color(), ToQColor(kLightGreen));
    EXPECT_EQ(tests().WorkPanel->Caption(), "FFT TESTS ARE RUNNING");
    EXPECT_FALSE(tests().ThermalPanel->isHidden());
    EXPECT_TRUE(tests().RunLabel->isHidden());
    EXPECT_FALSE(tests().RunComboBox->isEnabled());
    EXPECT_EQ(form().PageControl1->currentWidget(), form().TabSheet1);

    // The workers' reports reach the window: the diagram's accumulator fills, the run's time
    // goes on, and the health page judges the run.
    EXPECT_TRUE(WaitUntil([&] { return form().Diagram().TransformAccumulator() > 0; }));
    EXPECT_TRUE(WaitUntil([&] { return !tests().TimePanel->Caption().isEmpty(); }));
    EXPECT_TRUE(WaitUntil([&] { return health().IsRunningPanel->Caption() == "Yes"; }));
    EXPECT_EQ(health().IsRunningPanel->Color(), ToQColor(kLightGreen));
    EXPECT_FALSE(health().HealthPanel->Caption().isEmpty());

    tests().GoButton->click();
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
    EXPECT_EQ(tests().GoButton->text(), "&GO");
    EXPECT_EQ(tests().GoPanel->Color(), ToQColor(kLightBlue));
    EXPECT_EQ(tests().WorkPanel->Caption(), "STOPPED");
    EXPECT_EQ(health().HealthPanel->Caption(), "STOPPED");
    EXPECT_TRUE(tests().ThermalPanel->isHidden());
    EXPECT_FALSE(tests().RunLabel->isHidden());
    EXPECT_TRUE(tests().RunComboBox->isEnabled());
    EXPECT_TRUE(tests().RunMemo->Lines().contains("All threads stopped."));
    EXPECT_TRUE(form().StatusBar1->PanelText(2).isEmpty());
}

TEST_F(WindowRunTest, AnErrorStopsTheRunWhenAskedAndTheAlarmRepeatsUntilStop) {
    spoil = true;
    // Mask 0b1 chooses processor 0 only.
    form().AffinityForm->SetMask(0b1);  // one worker: its first failed round is the only one
    // Clicking the box also ticks the matching menu item.
    tests().AutoStopCheckBox->click();
    EXPECT_TRUE(form().Menu()->StopOnError1->isChecked());
    PressGo();
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
    EXPECT_EQ(form().StatusBar1->PanelText(3), "Errors: 1");
    EXPECT_TRUE(tests().LogMemo->Lines().contains("Stopping tests automaticaly..."));
    // The error brings the Tests page to the front.
    EXPECT_EQ(form().PageControl1->currentWidget(), form().TabSheet4);

    // The error sound of the program folder, every two seconds, until Stop.
    ASSERT_TRUE(WaitUntil([&] { return harness->sound.waves.size() >= 2; }, 6000));
    EXPECT_TRUE(harness->sound.waves.front().endsWith("/Error.wav"));
    // End1 stops the alarm; the 2.5-second wait is longer than the two-second repeat, so any
    // further sound would be caught.
    form().Menu()->End1->trigger();
    const std::size_t played = harness->sound.waves.size();
    WaitUntil([] { return false; }, 2500);
    EXPECT_EQ(harness->sound.waves.size(), played);
}

TEST_F(WindowRunTest, ANewBenchmarkRecordShowsInTheCaptionAndOpensTheUploadDialog) {
    QString scoreShown;
    QStringList sent;
    {
        // The start message of the benchmark is answered with OK within this scope.
        DialogAnswer<QMessageBox> start(QStringLiteral("TaskMessage"), Press(QMessageBox::Ok));
        form().Menu()->Benchmark1->trigger();
    }
    // While the benchmark runs, GO and the affinity dialog's OK are disabled.
    EXPECT_FALSE(tests().GoButton->isEnabled());
    EXPECT_FALSE(form().AffinityForm->findChild<QPushButton*>("Button1")->isEnabled());
    {
        DialogAnswer<TScoresForm> upload(QStringLiteral("ScoresForm"), [&](TScoresForm& dialog) {
            scoreShown = dialog.ScorePanel->Caption();
            sent = dialog.Memo1->toPlainText().split('\n');
            dialog.CloseButton->click();
        });
        // Waits up to 30 seconds for the benchmark to finish and for its upload dialog to appear
        // and be read.
        ASSERT_TRUE(WaitUntil([&] { return !scoreShown.isEmpty(); }, 30000));
    }
    const int score = form().Controller().HighestScore();
    ASSERT_GT(score, 0);
    EXPECT_EQ(scoreShown, QStringLiteral("Score: %1").arg(score));
    // The memo holds key=value lines; the score and the core count must both be among them.
    EXPECT_TRUE(sent.contains(QStringLiteral("score=%1").arg(score)));
    EXPECT_TRUE(sent.contains("cores=4"));
    EXPECT_EQ(form().windowTitle(),
              QStringLiteral("Kalvo Processor Stress Test - [Score: %1]").arg(score));
    EXPECT_FALSE(tests().ScoreButton->isHidden());
    EXPECT_TRUE(tests().ScoreButton->isEnabled());
    EXPECT_TRUE(tests().GoButton->isEnabled());
    EXPECT_TRUE(form().AffinityForm->findChild<QPushButton*>("Button1")->isEnabled());

    // Another processor shown forgets the record.
    form().Menu()->Open1->actions().at(1)->trigger();
    EXPECT_EQ(form().windowTitle(), "Kalvo Processor Stress Test");
    EXPECT_EQ(form().Controller().HighestScore(), 0);
}

TEST_F(WindowRunTest, OptionsFollowTheirControlsAndShowOnTheHealthPage) {
    TMainMenu& menu = *form().Menu();
    // Turning error checks off disables the options that depend on them and the auto-stop box, and
    // the health page shows No; a second trigger restores all of them.
    menu.ErrorChecks1->trigger();
    EXPECT_FALSE(menu.StopOnError1->isEnabled());
    EXPECT_FALSE(tests().AutoStopCheckBox->isEnabled());
    EXPECT_FALSE(menu.BeepOnError1->isEnabled());
    EXPECT_EQ(health().IsChecksOnPanel->Caption(), "No");
    menu.ErrorChecks1->trigger();
    EXPECT_TRUE(menu.StopOnError1->isEnabled());
    EXPECT_TRUE(menu.BeepOnError1->isEnabled());
    EXPECT_EQ(health().IsChecksOnPanel->Caption(), "Yes");

    // The menu item and the check box mirror each other in both directions.
    menu.StopOnError1->trigger();
    EXPECT_TRUE(tests().AutoStopCheckBox->isChecked());
    tests().AutoStopCheckBox->click();
    EXPECT_FALSE(menu.StopOnError1->isChecked());

    menu.AutoSaveLog1->trigger();
    EXPECT_EQ(health().IsAutoLogsPanel->Caption(), "Yes");
    menu.HighPriority1->trigger();
    EXPECT_EQ(health().IsHighPrioPanel->Caption(), "No");
    // Setting the index alone does not emit activated, which Qt raises only for user choices, so
    // the test emits it by hand for the window to react.
    tests().RunComboBox->setCurrentIndex(7);
    emit tests().RunComboBox->activated(7);
    EXPECT_EQ(health().IsScheduleOnPanel->Caption(), "No");

    // The diagram modes act as one choice: checking one unchecks the others.
    menu.DotsHot1->trigger();
    EXPECT_EQ(form().Diagram().Mode(), DiagramMode::dmDotsHot);
    EXPECT_TRUE(menu.DotsHot1->isChecked());
    EXPECT_FALSE(menu.Dots1->isChecked());
}

TEST_F(WindowRunTest, TheAffinityChoiceIsUndoneByCancelAndAppliedByOk) {
    EXPECT_EQ(form().AffinityForm->SelectedMask(), 0b1111u);
    // Builds a dialog answer that unticks processor 3 and then presses the button picked by the
    // given function; Button2 cancels and Button1 applies.
    const auto clearCpu3 = [](QPushButton* (*button)(TAffinityForm&)) {
        return [button](TAffinityForm& dialog) {
            dialog.findChild<QCheckBox*>("cbCPU3")->setChecked(false);
            button(dialog)->click();
        };
    };
    const auto cancel = [](TAffinityForm& d) { return d.findChild<QPushButton*>("Button2"); };
    const auto ok = [](TAffinityForm& d) { return d.findChild<QPushButton*>("Button1"); };
    {
        DialogAnswer<TAffinityForm> answer(QStringLiteral("AffinityForm"), clearCpu3(cancel));
        form().Menu()->Affinity1->trigger();
    }
    EXPECT_EQ(form().AffinityForm->SelectedMask(), 0b1111u);
    {
        DialogAnswer<TAffinityForm> answer(QStringLiteral("AffinityForm"), clearCpu3(ok));
        form().Menu()->Affinity1->trigger();
    }
    // 0b0111 leaves processors 0 to 2.
    EXPECT_EQ(form().AffinityForm->SelectedMask(), 0b0111u);
    EXPECT_EQ(health().IsAllCoresPanel->Caption(), "No");

    // The next run uses the choice.
    PressGo();
    EXPECT_EQ(form().Controller().Workers().size(), 3u);
}

}  // namespace
}  // namespace kalvo::ui

namespace kalvo::ui {
namespace {

// The real thing: two workers computing real transforms on processors 0 and 1, started with GO
// and stopped with Stop, every round checked.
TEST(WindowRealRun, TwoRealWorkersRunCheckedRoundsUntilStop) {
    // Default run services here, so the workers compute real transforms; mask 0b11 chooses
    // processors 0 and 1.
    FormHarness harness(cpu::LoadCpuidDump(test::DumpPath("intel_core2_kentsfield_6f7.txt")));
    test::StubForm& form = *harness.form;
    form.stubbed = false;
    harness.ShowAndDetect();
    form.AffinityForm->SetMask(0b11);
    // Clicks OK on any modal message box that GO raises, as PressGo does.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start(5);
    form.TabSheet4->GoButton->click();
    ASSERT_EQ(form.Controller().Workers().size(), 2u);

    // Counts the log lines that contain the given text; each of the two threads must report at
    // least one OK round.
    const auto results = [&](const char* thread) {
        const QStringList& lines = form.TabSheet4->LogMemo->Lines();
        return std::count_if(lines.begin(), lines.end(), [thread](const QString& line) {
            return line.contains(QLatin1String(thread));
        });
    };
    EXPECT_TRUE(WaitUntil([&] {
        return results("Thread 1 Result:\tOK") > 0 && results("Thread 2 Result:\tOK") > 0;
    }));
    form.Menu()->End1->trigger();
    ASSERT_TRUE(WaitUntil([&] { return form.Controller().Workers().empty(); }));
    // The run ends with no errors, since every checked round matched.
    EXPECT_EQ(form.Controller().ErrorCount(), 0);
    EXPECT_TRUE(form.TabSheet4->RunMemo->Lines().contains("All threads stopped."));
    EXPECT_EQ(form.TabSheet4->WorkPanel->Caption(), "STOPPED");
}

}  // namespace
}  // namespace kalvo::ui
