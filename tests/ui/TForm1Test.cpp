// The main window: start-up, the first detection, New and the processor choice, closing, the
// status bar's hints, help and links.

#include <gtest/gtest.h>

#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusTipEvent>

#include "tests/ui/FormTestSupport.h"
#include "tests/update/WebUpdateTestSupport.h"
#include "update/UpdateCatalog.h"
#include "update/WebUpdate1.h"

namespace kalvo::ui {
namespace {

using test::DialogAnswer;
using test::FormHarness;
using test::FormOptions;
using test::Press;

// A dump with four logical processors, as the expected "Threads: 4" shows.
constexpr const char* kFourThreads = "intel_core2_kentsfield_6f7.txt";

cpu::CpuidDump FourProcessors() {
    return cpu::LoadCpuidDump(test::DumpPath(kFourThreads));
}

// The four-processor dump with processor 2 stepping B instead of 7, so the page shows which
// processor it is on.
cpu::CpuidDump FourProcessorsWithSteppingBOn2() {
    // Reads the dump as text so that one processor's leaf-1 line can be changed before parsing.
    QFile file(QString::fromStdString(test::DumpPath(kFourThreads)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromLatin1(file.readAll());
    const qsizetype section = text.indexOf(QStringLiteral("[ Logical CPU #2 ]"));
    const qsizetype leaf1 = text.indexOf(QStringLiteral("CPUID 00000001: 000006F7"), section);
    EXPECT_GT(section, 0);
    EXPECT_GT(leaf1, section);
    // Replaces exactly the 24 characters of the first leaf-1 line after the processor 2 header, so
    // processors 0, 1 and 3 keep stepping 7.
    text.replace(leaf1, 24, QStringLiteral("CPUID 00000001: 000006FB"));
    // Parsed from the edited text under the same file name.
    return cpu::ParseCpuidDump(text.toStdString(), kFourThreads);
}

// Adds " (checked)" to ticked items, so one list comparison checks both the captions and which
// item is ticked.
QStringList Captions(const QList<QAction*>& items) {
    QStringList captions;
    for (const QAction* item : items) {
        captions << item->text() + (item->isChecked() ? QStringLiteral(" (checked)") : QString());
    }
    return captions;
}

// Open1's actions are in processor order, so index n is processor n's item.
QAction* OpenItem(TForm1& form, int processor) {
    return form.Menu()->Open1->actions().at(processor);
}

TEST(MainWindowStartUp, LeavesTheWindowInItsStartingState) {
    const struct {
        // Whether Error.wav exists beside the program; without it, Beep On Error starts unchecked,
        // disabled and with data 1.
        bool errorSound;
        bool beepChecked;
        bool beepEnabled;
        int beepTag;
    } cases[] = {
        // sound  checked enabled tag
        {true, true, true, 0},
        {false, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errorSound ? "with Error.wav" : "without Error.wav");
        FormHarness harness(FourProcessors(), FormOptions{c.errorSound});
        TForm1& form = *harness.form;
        const TMainMenu& menu = *form.Menu();

        EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet1);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Kalvo Processor Stress Test"));
        EXPECT_EQ(form.InitialCaption(), form.windowTitle());
        EXPECT_EQ(form.TabSheet4->RunComboBox->currentText(), QStringLiteral("5 mins"));
        EXPECT_TRUE(menu.Dots1->isChecked());
        EXPECT_FALSE(menu.Flat1->isChecked());
        EXPECT_TRUE(menu.HighPriority1->isChecked());
        EXPECT_TRUE(menu.ErrorChecks1->isChecked());
        EXPECT_FALSE(menu.StopOnError1->isChecked());
        EXPECT_FALSE(menu.AutoSaveLog1->isChecked());
        EXPECT_EQ(menu.BeepOnError1->isChecked(), c.beepChecked);
        EXPECT_EQ(menu.BeepOnError1->isEnabled(), c.beepEnabled);
        EXPECT_EQ(menu.BeepOnError1->data().toInt(), c.beepTag);
        EXPECT_EQ(form.TabSheet4->WorkPanel->Caption(), QStringLiteral("STOPPED"));
        EXPECT_EQ(form.TabSheet5->HealthPanel->Caption(), QStringLiteral("STOPPED"));
        // The thermal panel sits at the same height as Panel2.
        EXPECT_EQ(form.TabSheet4->ThermalPanel->y(), form.TabSheet4->Panel2->y());
        EXPECT_EQ(form.TabSheet3->VersionLinkLabel->Caption(),
                  QStringLiteral("<b>Kalvo Processor Stress Test</b> (%1, "
                                 "<a href=#update>&Web Update</a>)")
                      .arg(form.ProgramVersion()));
        EXPECT_FALSE(form.ProgramVersion().isEmpty());
        // The window is not visible yet, so the start-up tick did not detect.
        EXPECT_EQ(form.CpuInfo(), nullptr);
        EXPECT_TRUE(form.StatusBar1->PanelText(0).isEmpty());

        // A wave is played only when Error.wav exists, and it is played from the program's folder.
        form.PlayErrorSound();
        if (c.errorSound) {
            ASSERT_EQ(harness.sound.waves.size(), 1u);
            EXPECT_EQ(harness.sound.waves[0], harness.folder.filePath(QStringLiteral("Error.wav")));
        } else {
            EXPECT_TRUE(harness.sound.waves.empty());
        }
    }
}

TEST(MainWindowStartUp, TheAutomaticUpdateCheckRunsAtMostOnceADay) {
    const QDateTime now = FormHarness::kNow;
    // The last-check times are placed around kNow: an invalid time writes no catalog entry, and
    // yesterday still allows a check at start-up.
    const struct {
        const char* name;
        QDateTime lastCheck;  // invalid: never
        bool startupCheck;
    } cases[] = {
        {"never checked", QDateTime(), true},
        {"checked yesterday", now.addDays(-1), true},
        {"checked this morning", QDateTime(now.date(), QTime(0, 0, 1)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        update::test::UpdateWorld world;
        if (c.lastCheck.isValid()) {
            update::CatalogEntry entry;
            entry.program = world.ProgramPath();
            // The catalog stores the last check in days.
            entry.lastCheck = update::DateTimeToDays(c.lastCheck);
            update::UpdateCatalog(world.CatalogFile())
                .Write(QString::fromLatin1(update::test::kGuid), entry);
        }
        update::TMyWebUpdate component(world.Environment());
        update::ApplyWebUpdate1(component);
        component.SetWaitMutex(QString());
        component.Load();
        // The start-up check is on before the window is built, so a false value afterwards comes
        // from building the window.
        ASSERT_TRUE(component.StartupCheck());
        FormHarness harness(FourProcessors(), {}, {}, &component);
        EXPECT_EQ(component.StartupCheck(), c.startupCheck);
    }
}

TEST(MainWindowStartUp, AboutPageTextsKeepTheirDesignedWidthsWhenShown) {
    FormHarness harness(FourProcessors());
    TForm1& form = *harness.form;
    form.show();
    form.ShowPage(form.TabSheet3);
    QApplication::processEvents();
    const AboutTab& about = *form.TabSheet3;
    // The licence font's line height is the unit for the height limits below.
    const int line = about.LicenseLabel->fontMetrics().height();
    for (const TLinkLabel* label :
         {about.VersionLinkLabel, about.LicenseLabel, about.WebPageLinkLabel}) {
        SCOPED_TRACE(label->objectName().toStdString());
        // 300 pixels at 96 dpi, scaled with the screen; at 192 dpi the limit is 600.
        EXPECT_GT(label->width(), 300 * about.logicalDpiX() / 96);
    }
    // The version line is one line; the licence wraps over a few lines, not one per letter.
    EXPECT_LT(about.VersionLinkLabel->height(), 2 * line);
    EXPECT_LT(about.LicenseLabel->height(), 12 * line);
}

TEST(MainWindowStartUp, DetectsOnTheFirstTickAtWhichTheWindowIsVisible) {
    FormHarness harness(FourProcessors());
    TForm1& form = *harness.form;
    // A tick before the window is visible detects nothing.
    form.Timer1Timer();
    EXPECT_EQ(form.CpuInfo(), nullptr);

    harness.ShowAndDetect();
    EXPECT_EQ(form.StatusBar1->PanelText(0), QStringLiteral("Threads: 4"));
    EXPECT_EQ(Captions(form.Menu()->Open1->actions()),
              QStringList({"CPU &0 (checked)", "CPU &1", "CPU &2", "CPU &3"}));
    EXPECT_EQ(form.TabSheet4->RunMemo->Lines(), QStringList{"Application initialized."});
    EXPECT_TRUE(form.TabSheet4->LogMemo->Lines().isEmpty());
    EXPECT_EQ(form.TabSheet1->DetailsLabel->text(),
              QStringLiteral("(select a feature to see its description)"));
    EXPECT_EQ(form.TabSheet1->NamePanel->Caption().simplified(),
              QStringLiteral("Intel(R) Core(TM)2 Quad CPU @ 2.66GHz"));
}

TEST(MainWindowProcessors, OpenShowsTheChosenProcessorAndNewStartsAgainFromProcessor0) {
    FormHarness harness(FourProcessorsWithSteppingBOn2());
    TForm1& form = *harness.form;
    harness.ShowAndDetect();
    // Processor 0 has stepping 7; only processor 2 was edited.
    EXPECT_EQ(form.TabSheet1->IdSteppingPanel->Caption(), QStringLiteral("7"));

    OpenItem(form, 2)->trigger();
    EXPECT_EQ(form.CurrentProcessor(), 2);
    EXPECT_EQ(form.TabSheet1->IdSteppingPanel->Caption(), QStringLiteral("B"));
    EXPECT_EQ(Captions(form.Menu()->Open1->actions()),
              QStringList({"CPU &0", "CPU &1", "CPU &2 (checked)", "CPU &3"}));

    form.TabSheet4->LogMemo->Add(QStringLiteral("a result"));
    form.TabSheet4->RunMemo->Add(QStringLiteral("a run line"));
    // New builds a fresh detection, so the pointer must change.
    const cpu::TCPUInfo* before = form.CpuInfo();
    form.Menu()->New1->trigger();
    EXPECT_NE(form.CpuInfo(), before);
    EXPECT_EQ(form.CurrentProcessor(), 0);
    EXPECT_EQ(form.TabSheet1->IdSteppingPanel->Caption(), QStringLiteral("7"));
    EXPECT_EQ(Captions(form.Menu()->Open1->actions()),
              QStringList({"CPU &0 (checked)", "CPU &1", "CPU &2", "CPU &3"}));
    // New also clears both logs back to the start-up line.
    EXPECT_EQ(form.TabSheet4->RunMemo->Lines(), QStringList{"Application initialized."});
    EXPECT_TRUE(form.TabSheet4->LogMemo->Lines().isEmpty());
}

TEST(MainWindowProcessors, DebugSwitchAddsTheDetectionLogInAnyLetterCase) {
    const struct {
        const char* argument;
        bool logged;
    } cases[] = {
        {"/debug", true}, {"/DEBUG", true}, {"/Debug", true}, {"debug", false}, {"--debug", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        FormHarness harness(FourProcessors(),
                            FormOptions{true, {"kalvo", QString::fromLatin1(c.argument)}});
        harness.ShowAndDetect();
        const QStringList results = harness.form->TabSheet4->LogMemo->Lines();
        // With the switch, the results log holds the detection log, one line per line.
        const QStringList log = harness.form->CpuInfo()->Log().split(QLatin1Char('\n'));
        EXPECT_EQ(results, c.logged ? log : QStringList());
    }
}

TEST(MainWindowClose, AsksDuringATestRefusesDuringABenchmarkAndWaitsForTheWorkers) {
    const struct {
        const char* name;
        bool running;
        bool benchmark;
        std::optional<QMessageBox::StandardButton> answer;
        bool closes;
        // The start/stop calls the window makes, in order; only the confirmed-test row expects
        // one, with false.
        std::vector<bool> startStops;
    } cases[] = {
        {"idle", false, false, std::nullopt, true, {}},
        {"benchmark", true, true, std::nullopt, false, {}},
        {"test, cancelled", true, false, QMessageBox::Cancel, false, {}},
        {"test, confirmed", true, false, QMessageBox::Ok, true, {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormHarness harness(FourProcessors());
        test::StubForm& form = *harness.form;
        form.show();
        // The state is set directly; no workers really run.
        form.running = c.running;
        form.benchmark = c.benchmark;
        // The workers end a little after the stop request, while the window waits for them.
        form.onStop = [&form] { QTimer::singleShot(100, [&form] { form.running = false; }); };

        QString asked;
        std::optional<DialogAnswer<QMessageBox>> answer;
        if (c.answer) {
            // Presses the given button on the "TaskMessage" box and stores its text in asked; rows
            // without an answer expect no question at all.
            answer.emplace(QStringLiteral("TaskMessage"), Press(*c.answer, &asked));
        }
        EXPECT_EQ(form.close(), c.closes);
        // Removes the answerer before the checks, so it cannot answer a later box.
        answer.reset();
        EXPECT_EQ(form.isVisible(), !c.closes);
        EXPECT_EQ(form.startStops, c.startStops);
        if (c.answer) {
            EXPECT_TRUE(asked.contains(QStringLiteral("Terminate Tests?")));
        }
        // A confirmed close has to wait the 100 ms until running clears; returning earlier would
        // leave running true.
        if (c.closes && c.running) {
            EXPECT_FALSE(form.running) << "closed before the workers had ended";
        }
    }
}

TEST(MainWindowHints, StatusBarShowsOneSimplePanelWhileAHintIsShown) {
    FormHarness harness(FourProcessors());
    TForm1& form = *harness.form;
    harness.ShowAndDetect();
    TStatusBar& bar = *form.StatusBar1;
    form.ShowPage(form.TabSheet4);
    QWidget* diagram = form.TabSheet4->PaintBox1;
    EXPECT_EQ(diagram->toolTip(), QStringLiteral("Performance History"));

    // Entering the diagram switches the bar to one simple panel that shows the hint, leading space
    // included.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(diagram, &enter);
    EXPECT_TRUE(bar.SimplePanel());
    EXPECT_EQ(bar.SimpleText(),
              QStringLiteral(" Shows total performance in Fourier Transforms per second."));
    // Leaving the diagram restores the normal panels and the thread count.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(diagram, &leave);
    EXPECT_FALSE(bar.SimplePanel());
    EXPECT_EQ(bar.PanelText(0), QStringLiteral("Threads: 4"));

    // Menu items show their hints the way an open menu does.
    form.Menu()->AutoSaveLog1->showStatusText(form.menuBar());
    EXPECT_EQ(bar.SimpleText(),
              QStringLiteral(" If checked, saves tests log file automatically on every 15 "
                             "seconds."));
    // Showing New's status text turns simple mode off again.
    form.Menu()->New1->showStatusText(form.menuBar());
    EXPECT_FALSE(bar.SimplePanel());
}

TEST(MainWindowHelp, OpensTheManualOrOffersTheOnlineArticle) {
    const QUrl article(QStringLiteral("https://en.wikipedia.org/wiki/Fast_Fourier_transform"));
    const struct {
        const char* name;
        bool manual;
        bool shellSucceeds;
        std::optional<QMessageBox::StandardButton> answer;
        bool opensArticle;
    } cases[] = {
        {"manual beside the program", true, true, std::nullopt, false},
        {"no manual, Yes", false, true, QMessageBox::Yes, true},
        {"no manual, No", false, true, QMessageBox::No, false},
        {"the shell cannot open the manual", true, false, QMessageBox::No, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormHarness harness(FourProcessors());
        // Decides whether the desktop open of the manual succeeds.
        harness.shellSucceeds = c.shellSucceeds;
        const QString manual = harness.folder.filePath(QStringLiteral("kalvo.html"));
        if (c.manual) {
            QFile file(manual);
            // An empty file is enough; only the manual's existence matters.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QString asked;
        std::optional<DialogAnswer<QMessageBox>> answer;
        if (c.answer) {
            answer.emplace(QStringLiteral("TaskMessage"), Press(*c.answer, &asked));
        }
        harness.form->Menu()->Index1->trigger();
        answer.reset();

        // The manual is handed to the desktop even when that fails, and the question then follows;
        // the online article opens only on Yes.
        std::vector<QUrl> expected;
        if (c.manual) {
            expected.push_back(QUrl::fromLocalFile(manual));
        }
        if (c.opensArticle) {
            expected.push_back(article);
        }
        EXPECT_EQ(harness.opened, expected);
        // The "Help Not Found!" question appears exactly in the rows that give an answer.
        EXPECT_EQ(asked.contains(QStringLiteral("Help Not Found!")), c.answer.has_value());
    }
}

TEST(MainWindowLinks, UpdateLinkRunsWebUpdateAndWebAndMailLinksGoToTheDesktop) {
    FormHarness harness(FourProcessors());
    TForm1& form = *harness.form;
    // Counts each trigger of the web update action.
    QSignalSpy webUpdate(form.Menu()->RunWebUpdate1, &QAction::triggered);
    const struct {
        const char* link;
        bool opened;
        bool updates;
    } cases[] = {
        {"#update", false, true},
        {"https://kalvo.example.org/", true, false},
        {"http://scores.example.org/db/?iid=7", true, false},
        {"mailto:someone@example.org", true, false},
        // Links from downloaded data never start local files or other programs.
        {"file:///etc/passwd", false, false},
        {"ssh://host", false, false},
        {"no-scheme", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        harness.opened.clear();
        webUpdate.clear();
        // "#update" runs the web update instead of opening anything; only the http, https and
        // mailto links reach the desktop, while file, ssh and links without a scheme are ignored.
        form.OnHotLinkClick(QString::fromLatin1(c.link));
        // Each link opens at most one URL, and it is the link unchanged.
        EXPECT_EQ(harness.opened.size(), c.opened ? 1u : 0u);
        if (c.opened) {
            EXPECT_EQ(harness.opened[0], QUrl(QString::fromLatin1(c.link)));
        }
        EXPECT_EQ(webUpdate.size(), c.updates ? 1 : 0);
    }
}

}  // namespace
}  // namespace kalvo::ui
