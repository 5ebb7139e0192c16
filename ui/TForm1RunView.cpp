/*
 * Carries a run's display calls to the main window held in form_, writing to the Tests page's
 * memos, buttons and panels, the Health page's panels, a Processor page panel, the status bar and
 * the window title. It keeps no state of its own: reads such as Elapsed and ScoreButtonVisible
 * come back from the controls themselves. Colours arrive as BGR integers and become QColor through
 * ToQColor, and health states map to panel colours through StateColour. Calls that need the
 * window's own behaviour (page changes, the error sound, log saving, processor detection) go
 * through TForm1's public methods.
 */
#include "ui/TForm1RunView.h"

#include <QMetaObject>
#include <utility>

#include "engine/BgrColor.h"
#include "engine/HealthSummary.h"
#include "ui/ShowTaskMessage.h"
#include "ui/TAffinityForm.h"
#include "ui/TForm1.h"

namespace kalvo::ui {

namespace {

// The panel colour of a health state; neutral is the parent's colour.
QColor StateColour(HealthState state) {
    // hsNeutral breaks out of the switch to the default-constructed QColor returned below.
    switch (state) {
        case HealthState::hsGood:
            return ToQColor(kLightGreen);
        case HealthState::hsWarning:
            return ToQColor(kLightYellow);
        case HealthState::hsError:
            return ToQColor(kLightRed);
        case HealthState::hsNeutral:
            break;
    }
    return QColor();
}

}  // namespace

void TForm1RunView::AddRunLine(const QString& line) {
    form_.TabSheet4->RunMemo->Add(line);
}

void TForm1RunView::AddResultLine(const QString& line) {
    form_.TabSheet4->LogMemo->Add(line);
}

void TForm1RunView::ClearResults() {
    form_.TabSheet4->LogMemo->Clear();
}

void TForm1RunView::SetGoButton(const QString& caption) {
    form_.TabSheet4->GoButton->setText(caption);
}

void TForm1RunView::EnableGoButton(bool enabled) {
    form_.TabSheet4->GoButton->setEnabled(enabled);
}

void TForm1RunView::SetGoPanelColour(std::uint32_t bgr) {
    form_.TabSheet4->GoPanel->SetColor(ToQColor(bgr));
}

void TForm1RunView::SetWorkPanel(const QString& text, std::uint32_t fontBgr) {
    TPanel* work = form_.TabSheet4->WorkPanel;
    work->SetCaption(text);
    work->SetFontColor(ToQColor(fontBgr));
}

void TForm1RunView::SetBlink(bool lit) {
    // The lit colour is the window palette's Light role, and the unlit one is the same default
    // QColor that neutral uses. The work panel and the Health page's panel blink together.
    const QColor colour = lit ? form_.palette().color(QPalette::Light) : QColor();
    form_.TabSheet4->WorkPanel->SetColor(colour);
    form_.TabSheet5->HealthPanel->SetColor(colour);
}

void TForm1RunView::SetTimeStart(const QString& text) {
    form_.TabSheet4->TimeStartPanel->SetCaption(text);
}

void TForm1RunView::SetTimeEnd(const QString& text) {
    form_.TabSheet4->TimeEndPanel->SetCaption(text);
}

void TForm1RunView::SetElapsed(const QString& text) {
    form_.TabSheet4->TimePanel->SetCaption(text);
    // The elapsed time goes both to the Tests page panel and to status bar panel 1; Elapsed()
    // reads back only the panel's caption.
    form_.StatusBar1->SetPanelText(1, text);
}

QString TForm1RunView::Elapsed() const {
    return form_.TabSheet4->TimePanel->Caption();
}

void TForm1RunView::SetErrorPanel(const QString& text, std::uint32_t fontBgr) {
    TPanel* error = form_.TabSheet4->ErrorPanel;
    error->SetCaption(text);
    error->SetFontColor(ToQColor(fontBgr));
}

void TForm1RunView::ShowThermalPanel(bool visible) {
    // The panel lies over the schedule's label and box; a label wider than the panel (a wide
    // system font) must not show beside it.
    form_.TabSheet4->ThermalPanel->setVisible(visible);
    form_.TabSheet4->RunLabel->setVisible(!visible);
}

void TForm1RunView::SetThermalText(const QString& text) {
    form_.TabSheet4->ThermalPanel->SetCaption(text);
}

void TForm1RunView::EnableSchedule(bool enabled) {
    form_.TabSheet4->RunComboBox->setEnabled(enabled);
}

void TForm1RunView::SetStatus(int panel, const QString& text) {
    form_.StatusBar1->SetPanelText(panel, text);
}

void TForm1RunView::ShowTestsPage() {
    form_.ShowPage(form_.TabSheet4);
}

void TForm1RunView::ShowStopped() {
    // Both state panels get the same STOPPED look. Resetting the background also drops any lit
    // colour left behind by SetBlink.
    for (TPanel* state : {form_.TabSheet4->WorkPanel, form_.TabSheet5->HealthPanel}) {
        state->SetCaption(QStringLiteral("STOPPED"));
        state->SetFontColor(ToQColor(kNavy));
        state->SetColor(QColor());
    }
}

void TForm1RunView::SetCaption(const QString& caption) {
    form_.setWindowTitle(caption);
}

void TForm1RunView::SetScoreButton(bool visible) {
    form_.TabSheet4->ScoreButton->setVisible(visible);
}

bool TForm1RunView::ScoreButtonVisible() const {
    // Visible as a control of its page, whether or not the page or window is showing.
    return !form_.TabSheet4->ScoreButton->isHidden();
}

void TForm1RunView::EnableScoreButton(bool enabled) {
    form_.TabSheet4->ScoreButton->setEnabled(enabled);
}

void TForm1RunView::PostNewRecord() {
    TForm1* form = &form_;
    // The call is queued, so NewRecordMessage runs from the window's event loop after the current
    // call has returned, not inside the end-of-benchmark code. Because the form is the context
    // object, Qt drops the call if the form is destroyed first.
    QMetaObject::invokeMethod(
        form, [form] { form->NewRecordMessage(); }, Qt::QueuedConnection);
}

void TForm1RunView::SetBenchmarkMode(bool on) {
    // While a benchmark runs, the affinity dialog's OK button is disabled. AffinityForm starts as
    // null and is created after FormCreate, so it must exist before this is called.
    form_.AffinityForm->SetOkEnabled(!on);
}

void TForm1RunView::SetSpeedPanel(int mhz) {
    form_.TabSheet1->SpeedPanel->SetCaption(QString::number(mhz));
}

// Each value is shown as a plain integer, so 72 becomes "72". highest and maximum go to the Health
// page, and shown goes to the Processor page's thermal panel.
void TForm1RunView::SetTemperaturePanels(int highest, int maximum, int shown) {
    form_.TabSheet5->CpuTempPanel->SetCaption(QString::number(highest));
    form_.TabSheet5->CpuMaxTempPanel->SetCaption(QString::number(maximum));
    form_.TabSheet1->IdThermalPanel->SetCaption(QString::number(shown));
}

void TForm1RunView::ShowHealth(const HealthSummary& health) {
    HealthTab* page = form_.TabSheet5;
    page->CpuTempPanel->SetColor(StateColour(health.TemperatureState()));
    page->CpuMaxTempPanel->SetColor(StateColour(health.MaxTemperatureState()));
    // This table pairs each of the ten indicators with its panel, so that one loop can set every
    // caption and colour.
    const std::pair<HealthIndicator, TPanel*> indicators[] = {
        {HealthIndicator::hiIsRunning, page->IsRunningPanel},
        {HealthIndicator::hiIsErrorOccur, page->IsErrorOccurPanel},
        {HealthIndicator::hiIsTempCritical, page->IsTempCriticalPanel},
        {HealthIndicator::hiIsAllCores, page->IsAllCoresPanel},
        {HealthIndicator::hiIsHTEnabled, page->IsHTEnabledPanel},
        {HealthIndicator::hiIsScheduleOn, page->IsScheduleOnPanel},
        {HealthIndicator::hiIsChecksOn, page->IsChecksOnPanel},
        {HealthIndicator::hiIsHighPrio, page->IsHighPrioPanel},
        {HealthIndicator::hiIsAutoLogs, page->IsAutoLogsPanel},
        {HealthIndicator::hiIsLastVer, page->IsLastVerPanel},
    };
    for (const auto& [which, panel] : indicators) {
        const HealthIndicatorView& view = health.Indicator(which);
        panel->SetCaption(view.caption);
        panel->SetColor(StateColour(view.state));
    }
    // When there is no verdict, HealthPanel keeps its previous caption and font colour, for
    // example STOPPED from ShowStopped. Its background is left to SetBlink and ShowStopped.
    if (const auto& verdict = health.Verdict()) {
        page->HealthPanel->SetCaption(verdict->text);
        page->HealthPanel->SetFontColor(ToQColor(verdict->colour));
    }
}

int TForm1RunView::ShowTaskMessage(const QString& title, const QString& instruction,
                                   const QString& content, int buttons, int icon) {
    // The message's sound plays through the form's EventSound, and the result of ShowTaskMessage
    // is passed back unchanged.
    return ui::ShowTaskMessage(form_.Sound(), title, instruction, content, buttons, icon);
}

void TForm1RunView::PlayErrorSound() {
    form_.PlayErrorSound();
}

void TForm1RunView::AutoSaveLogs() {
    form_.AutoSaveLogs();
}

void TForm1RunView::DetectProcessorsIfDue() {
    form_.DetectProcessorsIfDue();
}

}  // namespace kalvo::ui
