/*
 * The main window fills in any services it was not given with desktop defaults, routes worker
 * reports through ownerCalls_ as calls queued to this thread, and builds the five pages, the
 * status bar, the timer and the save dialog. It then connects the handlers, runs FormCreate,
 * creates the dialogs and starts the timer, in that order. Most menu and button handlers only
 * forward to RunController, which holds the run state and the options. The window keeps the
 * detected processor information in cpuInfo_ and passes it to runProcessors_ together with the
 * affinity dialog's mask. Every handler runs inside Guarded, and a close during a run asks first,
 * stops the workers and keeps serving events until they have ended.
 */
#include "ui/TForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFrame>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QTabBar>

#include "engine/BgrColor.h"
#include "logs/Report.h"
#include "online/ProcessorSubmission.h"
#include "online/ScoreEndpoint.h"
#include "platform/ProgramFiles.h"
#include "ui/Artwork.h"
#include "ui/GeneralError.h"
#include "ui/LayoutScale.h"
#include "ui/OnlineResultsPage.h"
#include "ui/ProductLinks.h"
#include "ui/ShowTaskMessage.h"
#include "ui/TAffinityForm.h"
#include "ui/TDeleteForm.h"
#include "ui/TForm1RunView.h"
#include "ui/TScoresForm.h"
#include "ui/TSimpleWebUpdateForm.h"
#include "update/ConversionError.h"
#include "update/ProgramVersion.h"
#include "update/TMyWebUpdate.h"
#include "update/UpdateCatalog.h"
#include "update/VersionCompare.h"

namespace kalvo::ui {

namespace {

// The client area is a square of this many layout units; the window's height adds the menu bar to
// it.
constexpr int kClientSize = 403;
constexpr int kStatusBarHeight = 20;
constexpr double kStateFontPoints = 20;
constexpr double kThermalFontPoints = 12;

const QString kStopped = QStringLiteral("STOPPED");
const QString kDetecting = QStringLiteral("Detecting...");
const QString kInitialized = QStringLiteral("Application initialized.");
const QString kErrorSoundName = QStringLiteral("Error.wav");

const QString kLicence = QStringLiteral(
    "<b>Licence</b><br>Kalvo is free of charge for private and commercial use. You may copy it "
    "and pass it on unchanged. It comes as it is, without warranty of any kind; its authors are "
    "not liable for any damage that its use may cause.<br><br>A stress test keeps every "
    "selected processor fully loaded and makes it run hot. Keep an eye on the temperatures on "
    "the Status and Health page, and stop the tests if the processor overheats: Kalvo stops "
    "them by itself close to the manufacturer's limit when it can read the temperature.");
const QString kOwnership = QStringLiteral("Copyright &copy; 2026 HARLAN. All rights reserved.");

// The smallest tab font; below it, the elide mode shortens the captions instead.
constexpr double kSmallestTabPoints = 6.5;

// The tab font shrinks in steps of 0.5 pt while the bar's preferred width exceeds the tab widget's
// width less 4 pixels. From 9 pt, it tries 8.5, 8, 7.5, 7 and 6.5 and stops there. The widget must
// already be placed, because the test reads its width.
void FitTabCaptions(QTabWidget& pages) {
    QTabBar* bar = pages.tabBar();
    bar->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));
    QFont font = bar->font();
    const auto fits = [&] { return bar->sizeHint().width() <= pages.width() - Px(4); };
    while (!fits() && font.pointSizeF() - 0.5 >= kSmallestTabPoints) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        bar->setFont(font);
    }
}

bool OpenableLink(const QUrl& url) {
    for (const char* scheme : kOpenableSchemes) {
        if (url.scheme().compare(QLatin1String(scheme), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

TForm1::TForm1(TForm1Services services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)), menu_(menuBar(), this) {
    // Each missing service gets a desktop default here, so later code uses services_ without null
    // checks.
    if (services_.sound == nullptr) {
        services_.sound = &platform::DefaultEventSound();
    }
    if (services_.settings == nullptr) {
        // The window owns a settings store only when none was passed in.
        ownSettings_ = std::make_unique<platform::QSettingsStore>();
        services_.settings = ownSettings_.get();
    }
    if (!services_.now) {
        services_.now = [] { return QDateTime::currentDateTime(); };
    }
    if (!services_.openUrl) {
        services_.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    }
    if (services_.programPath.isEmpty()) {
        services_.programPath = QCoreApplication::applicationFilePath();
    }
    if (!services_.online) {
        platform::SettingsStore* settings = services_.settings;
        // Each call builds a new set of online services whose endpoint is read from the settings
        // each time it is asked for; CreateDialogs calls this once per consumer.
        services_.online = [settings] {
            OnlineDialogServices online;
            online.endpoint = [settings] { return online::ConfiguredScoreEndpoint(*settings); };
            return online;
        };
    }

    // Workers report through calls into this thread: each posted call is served by the event
    // loop, or at once by a handler that waits for the workers.
    ownerCalls_.SetPostHook([this] {
        // The queued connection runs ProcessPending later from this thread's event loop, not
        // inside the worker's post.
        QMetaObject::invokeMethod(
            this, [this] { ownerCalls_.ProcessPending(); }, Qt::QueuedConnection);
    });
    // The view must exist before FormCreate, which hands it to the controller.
    runView_ = std::make_unique<TForm1RunView>(*this);

    // The stored properties of the window and its components.
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setWindowIcon(ApplicationIcon());
    setFont(WindowFont());

    auto* client = new QWidget(this);
    auto* topLine = new QFrame(client);
    topLine->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Place(topLine, 0, 0, kClientSize, 2);
    PageControl1 = new QTabWidget(client);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The widget is placed before FitTabCaptions, which measures against its width.
    Place(PageControl1, 5, 5, 393, 372);
    // All five tabs stay in view: with a wide system font the tab captions take a smaller
    // size, and only below the smallest readable one are they shortened.
    PageControl1->setUsesScrollButtons(false);
    PageControl1->setElideMode(Qt::ElideRight);
    // The pages are added in display order, which is not the order of their numbers.
    TabSheet1 = new ProcessorTab;
    TabSheet4 = new TestsTab;
    TabSheet5 = new HealthTab;
    TabSheet2 = new OnlineTab;
    TabSheet3 = new AboutTab;
    PageControl1->addTab(TabSheet1, QStringLiteral("Processor"));
    PageControl1->addTab(TabSheet4, QStringLiteral("Tests and Results"));
    PageControl1->addTab(TabSheet5, QStringLiteral("Status and Health"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Online Results"));
    PageControl1->addTab(TabSheet3, QStringLiteral("About"));
    FitTabCaptions(*PageControl1);
    setCentralWidget(client);

    StatusBar1 = new TStatusBar(this);
    setStatusBar(StatusBar1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTimerInterval);

    SaveDialog1 = new QFileDialog(this, QStringLiteral("Export Results As..."));
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setNameFilter(QStringLiteral("Text Files (*.txt)"));
    SaveDialog1->setDefaultSuffix(QStringLiteral("txt"));

    // Handlers are connected first so that FormCreate's Dots1 trigger reaches GraphClick. Link
    // labels of the dialogs created afterwards are not connected here. The timer starts last,
    // after the controller exists.
    ConnectHandlers();
    FormCreate();
    CreateDialogs();
    Timer1->start();
}

TForm1::~TForm1() {
    FormDestroy();
}

void TForm1::CreateDialogs() {
    AffinityForm = new TAffinityForm(this);
    // The mask is read through a lambda, so runProcessors_ always sees the dialog's current boxes.
    runProcessors_.SetSelectedMask([this] { return AffinityForm->SelectedMask(); });
    // If detection has already happened, the new dialog gets its mask now; otherwise New1Click
    // passes it through ProcessorsDetected.
    if (cpuInfo_) {
        ProcessorsDetected(*cpuInfo_);
    }
    ScoresForm = new TScoresForm(*services_.settings, services_.online(), this);
    DeleteForm = new TDeleteForm(services_.online(), services_.sound, this);

    OnlineResultsHost host;
    host.isBenchmarkMode = [this] { return IsBenchmarkMode(); };
    host.processorName = [this] { return TabSheet1->NamePanel->Caption(); };
    host.uploadUserName = [this] { return ScoresForm->UserNameEdit->text(); };
    host.startBenchmark = [this] { Benchmark1Click(); };
    host.openUrl = services_.openUrl;
    host.statusBar = StatusBar1;
    OnlinePage =
        new OnlineResultsPage(*TabSheet2, *DeleteForm, std::move(host), services_.online(), this);

    if (services_.webUpdate != nullptr) {
        WebUpdateForm = new TSimpleWebUpdateForm(*services_.webUpdate, this, *services_.sound);
        // After each update run, the latest-version flag is refreshed. FormDestroy removes this
        // hook because it captures this window.
        services_.webUpdate->OnExecuteEnd = [this](update::TMyWebUpdate&) {
            UpdateLatestVersion();
        };
    }
}

void TForm1::ConnectHandlers() {
    Connect(menu_.New1, &TForm1::New1Click);
    Connect(menu_.ExportLog1, &TForm1::SaveButtonClick);
    Connect(menu_.Exit1, &TForm1::Exit1Click);
    Connect(menu_.Start1, &TForm1::StartEndClick);
    Connect(menu_.End1, &TForm1::StartEndClick);
    Connect(menu_.Benchmark1, &TForm1::Benchmark1Click);
    Connect(menu_.Affinity1, &TForm1::Affinity1Click);
    Connect(menu_.HighPriority1, &TForm1::HighPriority1Click);
    Connect(menu_.ErrorChecks1, &TForm1::ErrorChecks1Click);
    Connect(menu_.StopOnError1, &TForm1::StopOnError1Click);
    Connect(menu_.BeepOnError1, &TForm1::BeepOnError1Click);
    for (QAction* mode : {menu_.Flat1, menu_.Dots1, menu_.DotsBlue1, menu_.DotsHot1}) {
        Connect(mode, &TForm1::GraphClick);
    }
    Connect(menu_.Clear1, &TForm1::Clear1Click);
    Connect(menu_.AutoSaveLog1, &TForm1::AutoSaveLog1Click);
    Connect(menu_.Index1, &TForm1::HelpIndex1Click);
    Connect(menu_.CompareOnline1, &TForm1::CompareOnline1Click);
    Connect(menu_.RunWebUpdate1, &TForm1::RunWebUpdate1Click);
    Connect(menu_.About1, &TForm1::About1Click);

    // guard wraps a member handler in Guarded, like the Connect overloads do for actions.
    const auto guard = [this](void (TForm1::*handler)()) {
        return [this, handler] { Guarded(this, [&] { (this->*handler)(); }); };
    };
    TestsTab* tests = TabSheet4;
    connect(tests->GoButton, &QPushButton::clicked, this, guard(&TForm1::GoButtonClick));
    connect(tests->SaveButton, &QPushButton::clicked, this, guard(&TForm1::SaveButtonClick));
    connect(tests->ScoreButton, &QPushButton::clicked, this, guard(&TForm1::ScoreButtonClick));
    connect(tests->AutoStopCheckBox, &QCheckBox::clicked, this,
            guard(&TForm1::AutoStopCheckBoxClick));
    // activated fires only on the user's choice, so step 21's setCurrentIndex does not call
    // RunComboBoxChange, and step 21 sets the schedule itself.
    connect(tests->RunComboBox, &QComboBox::activated, this, guard(&TForm1::RunComboBoxChange));
    connect(Timer1, &QTimer::timeout, this, guard(&TForm1::Timer1Timer));
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { Guarded(this, [&] { PageControl1Change(index); }); });

    // This finds only the link labels that exist now, that is, those on the pages.
    for (TLinkLabel* label : findChildren<TLinkLabel*>()) {
        connect(label, &TLinkLabel::OnLinkClick, this,
                [this](const QString& uri) { Guarded(this, [&] { OnHotLinkClick(uri); }); });
    }

    // GO is the window's default button: Enter presses the focused button, else GO while its
    // page is showing.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        connect(enter, &QShortcut::activated, this, &TForm1::ClickDefaultButton);
    }
}

// This is for plain menu items; the overload below also passes the action that fired, for the
// processor items and the diagram modes.
void TForm1::Connect(QAction* action, void (TForm1::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { Guarded(this, [&] { (this->*handler)(); }); });
}

void TForm1::Connect(QAction* action, void (TForm1::*handler)(QAction*)) {
    connect(action, &QAction::triggered, this,
            [this, action, handler] { Guarded(this, [&] { (this->*handler)(action); }); });
}

// The focused push button, whatever it is, takes Enter first; otherwise GO is clicked only while
// it is visible and enabled.
void TForm1::ClickDefaultButton() {
    if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget())) {
        focused->click();
        return;
    }
    QPushButton* go = TabSheet4->GoButton;
    if (go->isVisible() && go->isEnabled()) {
        go->click();
    }
}

// Steps 6 to 21 of start-up, in their order.
void TForm1::FormCreate() {
    TestsTab* tests = TabSheet4;

    // 6. The diagram's off-screen image, as large as its paint box, on the window colour.
    diagram_ = std::make_unique<PerformanceDiagram>(tests->PaintBox1->size(),
                                                    palette().color(QPalette::Window),
                                                    palette().color(QPalette::WindowText));
    // Each redraw passes the finished image to the paint box.
    diagram_->SetRedrawnHandler([this] { TabSheet4->PaintBox1->SetImage(diagram_->Image()); });

    // 7. Links show the desktop's hand cursor (TLinkLabel's default); the window font was set
    // with the window's other stored properties.

    // 8.
    TabSheet3->Image1->setPixmap(ApplicationPicture(Px(32)));
    // Showing the first page through ShowPage marks the change as the program's own.
    ShowPage(TabSheet1);
    // The fixed size is the menu bar's height plus the square client area.
    setFixedSize(Px(kClientSize), menuBar()->sizeHint().height() + Px(kClientSize));

    // 9. At most one automatic update check a day.
    if (update::TMyWebUpdate* web = services_.webUpdate) {
        // A LastCheck of 0 means no check has been recorded; if the recorded check fell on today's
        // date, the check at start-up is skipped.
        if (web->LastCheck() != 0 &&
            update::DaysToDateTime(web->LastCheck()).date() == services_.now().date()) {
            web->SetStartupCheck(false);
        }
    }

    // 10. Every panel in navy, except the online details' frame; the online name in bold.
    for (TPanel* panel : findChildren<TPanel*>()) {
        panel->SetFontColor(ToQColor(kNavy));
    }
    TabSheet2->DetailsPanel->SetFontColor(QColor());
    TabSheet2->IdNamePanel->SetBold(true);

    // 11. Visual styles come with the toolkit's style.

    // 12.
    tests->GoPanel->SetColor(ToQColor(kLightBlue));
    tests->ErrorPanel->SetFontColor(ToQColor(kGreen));
    for (TPanel* state : {tests->WorkPanel, TabSheet5->HealthPanel}) {
        state->SetFontSize(kStateFontPoints);
        state->SetCaption(kStopped);
    }
    tests->ThermalPanel->SetFontSize(kThermalFontPoints);
    // The thermal panel takes Panel2's vertical position.
    tests->ThermalPanel->move(tests->ThermalPanel->x(), tests->Panel2->y());
    tests->ThermalPanel->raise();  // over the schedule box while a run shows it

    // 13. Without the error sound the alarm stays off until the program ends.
    errorSoundFile_ = platform::FindProgramDataFile(services_.programPath, kErrorSoundName);
    if (errorSoundFile_.isEmpty()) {
        // The data value 1 marks the alarm as unavailable for the whole run; ErrorChecks1Click
        // reads it so that turning error checks on does not enable the item again.
        menu_.BeepOnError1->setData(1);
        menu_.BeepOnError1->setChecked(false);
        menu_.BeepOnError1->setEnabled(false);
    }

    // 14. The run controller over the diagram, with the options as the menu shows them.
    controller_ = std::make_unique<RunController>(*runView_, runProcessors_, ownerCalls_, *diagram_,
                                                  services_.run);
    // The controller starts with the options the menu's check marks show.
    RunOptions& options = controller_->Options();
    options.highPriority = menu_.HighPriority1->isChecked();
    options.errorChecks = menu_.ErrorChecks1->isChecked();
    options.stopOnError = menu_.StopOnError1->isChecked();
    options.beepOnError = menu_.BeepOnError1->isChecked();
    options.autoSaveLogs = menu_.AutoSaveLog1->isChecked();
    tests->AutoStopCheckBox->setChecked(options.stopOnError);
    diagram_->ClearDiagram();

    // 15. The window is not visible yet: this tick does not detect.
    Timer1Timer();

    // 16.
    TabSheet3->LicenseLabel->SetShowAccelChar(false);
    TabSheet3->LicenseLabel->SetCaption(kLicence);

    // 17.
    programVersion_ = update::ProgramVersion();

    // 18.
    TabSheet3->VersionLinkLabel->SetCaption(
        QStringLiteral("<b>%1</b> (%2, <a href=#update>&Web Update</a>)")
            .arg(windowTitle(), programVersion_));
    TabSheet3->LinkLabel7->SetCaption(kOwnership);
    TabSheet3->WebPageLinkLabel->SetCaption(
        QStringLiteral("For more information please visit the product's <a href=%1>Web Page</a>.")
            .arg(QString::fromLatin1(kProductWebPage)));

    // 19.
    initialCaption_ = windowTitle();
    controller_->SetInitialCaption(initialCaption_);

    // 20. The diagram starts with white dots, whatever the stored check mark says.
    menu_.Dots1->trigger();

    // 21.
    tests->RunComboBox->setCurrentIndex(0);
    // The schedule is set by hand, because setCurrentIndex does not emit activated.
    options.schedule = 0;

    // Debug mode needs the first argument after the program to be "/debug" in any letter case, for
    // example "/DEBUG"; in any later position it is ignored.
    debugMode_ =
        services_.arguments.size() > 1 &&
        services_.arguments.at(1).compare(QStringLiteral("/debug"), Qt::CaseInsensitive) == 0;
}

void TForm1::FormDestroy() {
    // The timer stops first, so no tick reaches a controller that is being destroyed.
    Timer1->stop();
    if (services_.webUpdate != nullptr) {
        services_.webUpdate->OnExecuteEnd = nullptr;
    }
    // The workers end before the processor information they were started from goes.
    controller_.reset();
    // runProcessors_ drops its pointer before the information it points to is freed.
    runProcessors_.SetInfo(nullptr, 0);
    cpuInfo_.reset();
}

void TForm1::showEvent(QShowEvent* event) {
    // The window is centred only on its first showing; the frame geometry includes the title bar.
    if (!centred_) {
        centred_ = true;
        if (const QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QMainWindow::showEvent(event);
}

void TForm1::Timer1Timer() {
    // Phases, elapsed time, schedule, end of a run and housekeeping; without workers the tick
    // also starts the first detection when it is due.
    controller_->Timer1Timer();
}

void TForm1::DetectProcessorsIfDue() {
    // Detection runs once the window is visible with no information yet; a non-empty first panel
    // means it has already been started. The repaint shows "Detecting..." before the blocking
    // detection.
    if (isVisible() && !cpuInfo_ && StatusBar1->PanelText(0).isEmpty()) {
        StatusBar1->SetPanelText(0, kDetecting);
        StatusBar1->repaint();
        menu_.New1->trigger();
    }
}

void TForm1::New1Click() {
    TabSheet4->LogMemo->Clear();
    TabSheet4->RunMemo->Clear();
    TabSheet1->FeaturesListView->clearSelection();
    ShowDetails(QString::fromLatin1(ProcessorTab::kSelectFeatureText));
    StatusBar1->SetPanelText(1, QString());
    StatusBar1->SetPanelText(3, QString());
    const QList<QAction*> items = menu_.Open1->actions();
    // The processor items are removed in reverse order, from both the menu and the exclusive
    // group, before they are deleted.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        menu_.Open1->removeAction(*item);
        menu_.OpenGroup()->removeAction(*item);
        delete *item;
    }

    // runProcessors_ is detached before the old information goes. The new result is dereferenced
    // at once, so detect must return information.
    runProcessors_.SetInfo(nullptr, 0);
    cpuInfo_.reset();
    cpuInfo_ = services_.detect();
    runProcessors_.SetInfo(cpuInfo_.get(), 0);
    ProcessorsDetected(*cpuInfo_);
    FillOpenMenu(cpuInfo_->ProcessorCount());

    currentProcessor_ = 0;
    ShowProcessor(0);
    TabSheet4->RunMemo->Add(kInitialized);
}

void TForm1::FillOpenMenu(int processorCount) {
    for (int n = 0; n < processorCount; ++n) {
        // For four processors, this gives "CPU &0" to "CPU &3" with data 0 to 3; only CPU 0 starts
        // checked, matching currentProcessor_ = 0 in New1Click.
        auto* item = new QAction(QStringLiteral("CPU &%1").arg(n), this);
        item->setCheckable(true);
        item->setChecked(n == 0);
        item->setData(n);
        menu_.OpenGroup()->addAction(item);
        menu_.Open1->addAction(item);
        Connect(item, &TForm1::Open1Click);
    }
}

void TForm1::Open1Click(QAction* item) {
    item->setChecked(true);
    // The item's data holds its processor number.
    currentProcessor_ = item->data().toInt();
    ShowProcessor(currentProcessor_);
}

void TForm1::ShowProcessor(int index) {
    if (!cpuInfo_) {
        return;
    }
    // This runs for each processor switch, including the first.
    runProcessors_.SetInfo(cpuInfo_.get(), index);
    // A score belongs to one processor, so switching clears the highest score and disables
    // submitting it.
    TabSheet4->ScoreButton->setEnabled(false);
    controller_->ResetHighestScore();  // the caption loses its score too
    const cpu::ProcessorPage page = cpu::BuildProcessorPage(*cpuInfo_, index);
    TabSheet1->ShowPage(page);
    StatusBar1->SetPanelText(0, page.statusText);
    if (debugMode_) {
        TabSheet4->LogMemo->Add(cpuInfo_->Log());
    }
}

void TForm1::ShowDetails(const QString& text) {
    TabSheet1->ShowDetails(text);
}

void TForm1::ShowPage(QWidget* page) {
    // The flag is saved and restored, so a nested call does not clear an outer program change.
    const bool wasProgramChange = programPageChange_;
    programPageChange_ = true;
    PageControl1->setCurrentWidget(page);
    programPageChange_ = wasProgramChange;
}

void TForm1::PageControl1Change(int index) {
    // Only a user's switch to the online page with an empty list loads the scores automatically.
    if (!programPageChange_ && PageControl1->widget(index) == TabSheet2 &&
        TabSheet2->ListView1->topLevelItemCount() == 0) {
        RefreshScores1Click();
    }
}

void TForm1::ApplicationEvents1Hint(const QString& hint) {
    // A non-empty hint gets a leading space; an empty one clears the text.
    StatusBar1->SetSimpleText(hint.isEmpty() ? QString() : QLatin1Char(' ') + hint);
}

bool TForm1::event(QEvent* event) {
    // Hints of controls and menu items reach the window as status tips.
    if (event->type() == QEvent::StatusTip) {
        ApplicationEvents1Hint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    bool canClose = false;
    // If the query throws, canClose stays false and the window stays open.
    Guarded(this, [&] { canClose = FormCloseQuery(); });
    if (canClose) {
        event->accept();
    } else {
        event->ignore();
    }
}

bool TForm1::FormCloseQuery() {
    if (closing_) {
        return false;  // already waiting for the workers of an accepted close
    }
    if (!IsRunning()) {
        return true;
    }
    // A benchmark cannot be ended by closing the window.
    if (IsBenchmarkMode()) {
        return false;
    }
    if (ShowTaskMessage(*services_.sound, QStringLiteral("Exiting"),
                        QStringLiteral("Terminate Tests?"),
                        QStringLiteral("Exiting Kalvo will stop all pending tests."),
                        tbOk + tbCancel, tiQuestion) != trOk) {
        return false;
    }
    // closing_ refuses the close requests that processEvents may deliver while the loop below
    // waits.
    closing_ = true;
    StartStop(false);
    // The workers' reports are calls into this thread: keep serving them until the last
    // worker has ended. The window's timer guarantees a wake-up at least every 500 ms.
    while (IsRunning()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    closing_ = false;
    return true;
}

void TForm1::HelpIndex1Click() {
    // The manual is the program's file name with ".html", looked up among the program's data
    // files; if it is missing or cannot be opened, an online article is offered.
    const QString manual = platform::FindProgramDataFile(
        services_.programPath,
        platform::ProgramFileWithExtension(services_.programPath, QStringLiteral(".html")));
    if (!manual.isEmpty() && services_.openUrl(QUrl::fromLocalFile(manual))) {
        return;
    }
    if (ShowTaskMessage(*services_.sound, QStringLiteral("Error"),
                        QStringLiteral("Help Not Found!"),
                        QStringLiteral("The Kalvo help file is not available into the "
                                       "installation folder. Would you like to read more about "
                                       "FFT online?"),
                        tbYes + tbNo, tiError) == trYes) {
        services_.openUrl(QUrl(QString::fromLatin1(kFftArticle)));
    }
}

void TForm1::OnHotLinkClick(const QString& uri) {
    // "#update" matches in any letter case; any other link is parsed strictly and opened only if
    // its scheme is in kOpenableSchemes.
    if (uri.compare(QStringLiteral("#update"), Qt::CaseInsensitive) == 0) {
        menu_.RunWebUpdate1->trigger();
        return;
    }
    const QUrl url(uri, QUrl::StrictMode);
    if (url.isValid() && OpenableLink(url)) {
        services_.openUrl(url);
    }
}

void TForm1::AutoSaveLog1Click() {
    controller_->Options().autoSaveLogs = menu_.AutoSaveLog1->isChecked();
    RefreshHealth(0);
}

void TForm1::BeepOnError1Click() {
    controller_->Options().beepOnError = menu_.BeepOnError1->isChecked();
}

bool TForm1::IsRunning() const {
    return controller_->IsRunning();
}

bool TForm1::IsBenchmarkMode() const {
    return controller_->IsBenchmarkMode();
}

void TForm1::StartStop(bool start) {
    controller_->StartStop(start);
}

void TForm1::RefreshHealth(std::uint32_t mask) {
    controller_->RefreshHealth(mask);
}

void TForm1::ProcessorsDetected(const cpu::TCPUInfo& info) {
    // The affinity dialog does not exist before CreateDialogs, so a detection made earlier is
    // applied there instead.
    if (AffinityForm != nullptr) {
        AffinityForm->SetMask(info.SystemAffinityMask());
        AffinityForm->EnableCheckedOnly();
    }
}

void TForm1::GoButtonClick() {
    controller_->GoButtonClick();
}

void TForm1::StartEndClick(QAction* item) {
    controller_->StartEndClick(item->data().toInt() != 0);
}

void TForm1::Benchmark1Click() {
    controller_->Benchmark1Click();
}

void TForm1::Affinity1Click() {
    // The selection lives only in the boxes, so a cancelled dialog gets the old mask back; only an
    // accepted one reaches the controller.
    const std::uint32_t old = AffinityForm->SelectedMask();
    if (AffinityForm->exec() != QDialog::Accepted) {
        AffinityForm->SetMask(old);
        return;
    }
    controller_->ApplyAffinity(AffinityForm->SelectedMask());
}

void TForm1::HighPriority1Click() {
    controller_->SetHighPriority(menu_.HighPriority1->isChecked());
}

void TForm1::ErrorChecks1Click() {
    // Stopping and beeping on errors depend on error checks; the beep also stays off while its
    // data marks the sound as missing.
    const bool checks = menu_.ErrorChecks1->isChecked();
    menu_.StopOnError1->setEnabled(checks);
    TabSheet4->AutoStopCheckBox->setEnabled(checks);
    menu_.BeepOnError1->setEnabled(checks && menu_.BeepOnError1->data().toInt() != 1);
    controller_->SetErrorChecks(checks);
}

void TForm1::StopOnError1Click() {
    const bool stop = menu_.StopOnError1->isChecked();
    // The menu item and the check box mirror each other in both directions and share one option.
    TabSheet4->AutoStopCheckBox->setChecked(stop);
    controller_->Options().stopOnError = stop;
}

void TForm1::AutoStopCheckBoxClick() {
    const bool stop = TabSheet4->AutoStopCheckBox->isChecked();
    menu_.StopOnError1->setChecked(stop);
    controller_->Options().stopOnError = stop;
}

void TForm1::RunComboBoxChange() {
    controller_->Options().schedule =
        static_cast<std::size_t>(std::max(0, TabSheet4->RunComboBox->currentIndex()));
    RefreshHealth(0);
}

void TForm1::GraphClick(QAction* item) {
    item->setChecked(true);
    // The triggered action is looked up in this table; an action not listed leaves the mode
    // unchanged.
    const std::pair<QAction*, DiagramMode> modes[] = {
        {menu_.Flat1, DiagramMode::dmFlat},
        {menu_.Dots1, DiagramMode::dmDots},
        {menu_.DotsBlue1, DiagramMode::dmDotsBlue},
        {menu_.DotsHot1, DiagramMode::dmDotsHot},
    };
    for (const auto& [action, mode] : modes) {
        if (action == item) {
            diagram_->SetMode(mode);
        }
    }
}

void TForm1::Clear1Click() {
    diagram_->ClearDiagram();
}

void TForm1::ScoreButtonClick() {
    const int score = controller_->HighestScore();
    // A score of 0 means there is nothing to submit yet.
    if (score == 0 || !cpuInfo_) {
        return;
    }
    ScoresForm->SetSubmission(
        online::ProcessorSubmission(*cpuInfo_, currentProcessor_, score, controller_->MaxMHz()),
        score);
    // After an accepted submission, the online list is reloaded and its page is shown.
    if (ScoresForm->exec() == QDialog::Accepted) {
        OnlinePage->RefreshScores1Click();
        ShowPage(TabSheet2);
    }
}

void TForm1::NewRecordMessage() {
    QPushButton* score = TabSheet4->ScoreButton;
    // The score button is clicked only while it is not hidden.
    if (!score->isHidden()) {
        score->click();
    }
}

void TForm1::RefreshScores1Click() {
    OnlinePage->RefreshScores1Click();
}

void TForm1::RunWebUpdate1Click() {
    if (services_.webUpdate == nullptr) {
        return;
    }
    // A manual run uses the normal check mode; the latest-version flag is refreshed after it.
    services_.webUpdate->SetCheckMode(update::cmNormal);
    services_.webUpdate->Execute();
    UpdateLatestVersion();
}

void TForm1::UpdateLatestVersion() {
    bool latest = true;
    try {
        // A result of 0 or less means the version found is not newer than the running one.
        latest = update::CompareVersions(services_.webUpdate->FoundVersion(), programVersion_) <= 0;
    } catch (const update::ConversionError&) {
        // A found version that is no version at all is nothing newer.
    }
    controller_->SetLatestVersionInUse(latest);
}

QStringList TForm1::ReportText() const {
    const ProcessorTab* processor = TabSheet1;
    return kalvo::ReportText({windowTitle(), programVersion_, services_.now(),
                              processor->NamePanel->Caption(), processor->FeaturesPanel->Caption(),
                              processor->CoresPanel->Caption(), processor->SpeedPanel->Caption(),
                              processor->ThreadsPanel->Caption(), TabSheet4->RunMemo->Lines(),
                              TabSheet4->LogMemo->Lines()});
}

void TForm1::SaveButtonClick() {
    // Cancelling or choosing no file writes nothing.
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty()) {
        return;
    }
    kalvo::SaveReport(SaveDialog1->selectedFiles().constFirst(), ReportText());
}

void TForm1::AutoSaveLogs() {
    // The report goes to the automatic log file, with a second file given as a fallback.
    kalvo::AutoSaveLogs(ReportText(), kalvo::AutoLogFile(services_.programPath),
                        kalvo::FallbackLogFile(services_.programPath));
}

void TForm1::PlayErrorSound() {
    // The sound is played only if step 13 found the sound file.
    if (!errorSoundFile_.isEmpty()) {
        services_.sound->PlayWaveFile(errorSoundFile_);
    }
}

}  // namespace kalvo::ui
