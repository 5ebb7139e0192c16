#pragma once

// The main window: the five pages, the status bar, the main menu, start-up (FormCreate), the
// first processor detection, New and the processor choice, closing, help and links, the logs'
// report, export and automatic save, and the error sound. The pages hold their controls; the
// run controller, the online results and the update component drive theirs through the
// handlers and hooks marked below.

#include <QDateTime>
#include <QFileDialog>
#include <QMainWindow>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>

#include "cpu/TCPUInfo.h"
#include "engine/CpuRunProcessors.h"
#include "engine/OwnerCalls.h"
#include "engine/PerformanceDiagram.h"
#include "engine/RunController.h"
#include "platform/EventSound.h"
#include "platform/SettingsStore.h"
#include "ui/AboutTab.h"
#include "ui/HealthTab.h"
#include "ui/OnlineDialogServices.h"
#include "ui/OnlineTab.h"
#include "ui/ProcessorTab.h"
#include "ui/TMainMenu.h"
#include "ui/TStatusBar.h"
#include "ui/TestsTab.h"

namespace kalvo::update {
class TMyWebUpdate;
}

namespace kalvo::ui {

class OnlineResultsPage;
class TAffinityForm;
class TDeleteForm;
class TForm1RunView;
class TScoresForm;
class TSimpleWebUpdateForm;

// What the window uses of the system, passed in so that tests can stand in for each part.
struct TForm1Services {
    // Runs a whole processor detection (New).
    std::function<std::unique_ptr<cpu::TCPUInfo>()> detect;
    platform::EventSound* sound = nullptr;        // message sounds and the error sound
    platform::SettingsStore* settings = nullptr;  // the user's name and e-mail for uploads
    QString programPath;             // the running program: its error sound, log file and manual
    QStringList arguments;           // the command line, the program first
    std::function<QDateTime()> now;  // the time a report is made
    std::function<bool(const QUrl&)> openUrl;  // the desktop's "open"; false on failure
    RunServices run;                           // the workers, the run's clock, priorities
    // What each online dialog and the Online Results page use; by default the score server of
    // the settings (or of KALVO_SCORE_SERVER) through Qt Network.
    std::function<OnlineDialogServices()> online;
    // The update component, loaded before the window is created; none in tests.
    update::TMyWebUpdate* webUpdate = nullptr;
};

class TForm1 : public QMainWindow {
    Q_OBJECT

  public:
    static constexpr const char* kCaption = "Kalvo Processor Stress Test";
    static constexpr int kTimerInterval = 500;

    // Creates the controls, then runs FormCreate. `services.detect` must be set; a missing
    // sound, settings store, clock or shell is the desktop's own, and an empty program path
    // the running program's.
    explicit TForm1(TForm1Services services, QWidget* parent = nullptr);
    ~TForm1() override;  // FormDestroy

    // Controls.
    TMainMenu* Menu() { return &menu_; }
    QTabWidget* PageControl1;
    ProcessorTab* TabSheet1;
    TestsTab* TabSheet4;
    HealthTab* TabSheet5;
    OnlineTab* TabSheet2;
    AboutTab* TabSheet3;
    TStatusBar* StatusBar1;
    QTimer* Timer1;
    QFileDialog* SaveDialog1;
    // The hidden dialogs, created after FormCreate, and the Online Results page's behaviour.
    TAffinityForm* AffinityForm = nullptr;
    TScoresForm* ScoresForm = nullptr;
    TDeleteForm* DeleteForm = nullptr;
    OnlineResultsPage* OnlinePage = nullptr;
    TSimpleWebUpdateForm* WebUpdateForm = nullptr;

    // State.
    const cpu::TCPUInfo* CpuInfo() const { return cpuInfo_.get(); }
    int CurrentProcessor() const { return currentProcessor_; }
    const QString& ProgramVersion() const { return programVersion_; }
    const QString& InitialCaption() const { return initialCaption_; }
    bool DebugMode() const { return debugMode_; }
    // The error sound, found at start-up; empty when it was missing.
    const QString& ErrorSoundFile() const { return errorSoundFile_; }
    platform::SettingsStore& Settings() { return *services_.settings; }
    platform::EventSound& Sound() { return *services_.sound; }
    RunController& Controller() { return *controller_; }
    const PerformanceDiagram& Diagram() const { return *diagram_; }

    // The Processor page for processor `index` of CpuInfo.
    void ShowProcessor(int index);
    void ShowDetails(const QString& text);
    // Brings `page` to the front. A change made by the program is not the user's: it loads
    // nothing.
    void ShowPage(QWidget* page);

    // The logs' report, its automatic save (never fails) and the error sound.
    QStringList ReportText() const;
    void AutoSaveLogs();
    void PlayErrorSound();

    // The first detection: on a tick at which the window is visible, before any detection.
    void DetectProcessorsIfDue();

    // Handlers of this window's own commands.
    void New1Click();
    void Open1Click(QAction* item);
    void SaveButtonClick();
    void Exit1Click() { close(); }
    void About1Click() { ShowPage(TabSheet3); }
    void HelpIndex1Click();
    void OnHotLinkClick(const QString& uri);
    void PageControl1Change(int index);
    void ApplicationEvents1Hint(const QString& hint);
    void AutoSaveLog1Click();
    void BeepOnError1Click();
    void CompareOnline1Click() { ShowPage(TabSheet2); }
    void Timer1Timer();

    // Tests, benchmark, affinity and diagram.
    void GoButtonClick();
    void StartEndClick(QAction* item);
    void Benchmark1Click();
    void Affinity1Click();
    void HighPriority1Click();
    void ErrorChecks1Click();
    void StopOnError1Click();
    void AutoStopCheckBoxClick();
    void RunComboBoxChange();
    void GraphClick(QAction* item);
    void Clear1Click();
    // BuildSubmission: the upload dialog for the highest score; after an upload the Online
    // Results page is reloaded and brought to the front.
    void ScoreButtonClick();
    // The new-record message the end of a benchmark posts: presses Score when it is visible.
    void NewRecordMessage();
    // Online results and the update component.
    void RefreshScores1Click();
    void RunWebUpdate1Click();

  protected:
    // Run state, owned by the run controller: a close during a run asks first, a close during
    // a benchmark is refused.
    virtual bool IsRunning() const;
    virtual bool IsBenchmarkMode() const;
    virtual void StartStop(bool start);
    // The health page; 0 stands for the affinity dialog's selection.
    void RefreshHealth(std::uint32_t mask);
    // After each detection: the affinity dialog selects every processor of the system.
    void ProcessorsDetected(const cpu::TCPUInfo& info);

    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void FormCreate();
    void FormDestroy();
    // May the window close now? Asks during a run and then waits for the workers.
    bool FormCloseQuery();
    void ConnectHandlers();
    void Connect(QAction* action, void (TForm1::*handler)());
    void Connect(QAction* action, void (TForm1::*handler)(QAction*));
    void ClickDefaultButton();
    void FillOpenMenu(int processorCount);
    void CreateDialogs();
    // The health page's "latest version" from the update component's last check.
    void UpdateLatestVersion();

    TForm1Services services_;
    std::unique_ptr<platform::SettingsStore> ownSettings_;
    TMainMenu menu_;
    std::unique_ptr<cpu::TCPUInfo> cpuInfo_;
    int currentProcessor_ = 0;
    QString programVersion_;
    QString initialCaption_;
    // The run: worker reports wait in the queue until the window's event loop serves them.
    OwnerCallQueue ownerCalls_;
    CpuRunProcessors runProcessors_;
    std::unique_ptr<PerformanceDiagram> diagram_;
    std::unique_ptr<TForm1RunView> runView_;
    std::unique_ptr<RunController> controller_;
    QString errorSoundFile_;
    bool debugMode_ = false;
    bool programPageChange_ = false;
    bool closing_ = false;
    bool centred_ = false;
};

}  // namespace kalvo::ui
