/*
 * Adapts the main window to the RunView interface that the run controller drives. Each override
 * turns one controller request, such as a log line, a button state, a panel text or a message box,
 * into changes on the window's own controls, so the controller never touches TForm1 directly. The
 * adapter holds only a reference to the form and keeps no state of its own. Reads such as Elapsed
 * and ScoreButtonVisible therefore come back from the window's controls.
 */
#pragma once

// The main window as the run controller sees it: the Tests and Results page, the Status and
// Health page, the Processor page's speed and temperature, the status bar and the caption.

#include "engine/RunView.h"

namespace kalvo::ui {

class TForm1;

class TForm1RunView final : public RunView {
  public:
    // Only a reference is kept, so the form must outlive this view.
    explicit TForm1RunView(TForm1& form) : form_(form) {}

    void AddRunLine(const QString& line) override;
    void AddResultLine(const QString& line) override;
    void ClearResults() override;

    void SetGoButton(const QString& caption) override;
    void EnableGoButton(bool enabled) override;
    // Colours arrive as packed 32-bit values, named bgr, rather than as Qt colour objects.
    void SetGoPanelColour(std::uint32_t bgr) override;
    void SetWorkPanel(const QString& text, std::uint32_t fontBgr) override;
    void SetBlink(bool lit) override;
    void SetTimeStart(const QString& text) override;
    void SetTimeEnd(const QString& text) override;
    void SetElapsed(const QString& text) override;
    QString Elapsed() const override;
    void SetErrorPanel(const QString& text, std::uint32_t fontBgr) override;
    void ShowThermalPanel(bool visible) override;
    void SetThermalText(const QString& text) override;
    void EnableSchedule(bool enabled) override;
    void SetStatus(int panel, const QString& text) override;
    void ShowTestsPage() override;
    void ShowStopped() override;

    void SetCaption(const QString& caption) override;
    void SetScoreButton(bool visible) override;
    bool ScoreButtonVisible() const override;
    void EnableScoreButton(bool enabled) override;
    void PostNewRecord() override;
    void SetBenchmarkMode(bool on) override;

    void SetSpeedPanel(int mhz) override;
    void SetTemperaturePanels(int highest, int maximum, int shown) override;
    void ShowHealth(const HealthSummary& health) override;

    // Returns an int result from the message, with the `buttons` and `icon` codes passed straight
    // through from the caller.
    int ShowTaskMessage(const QString& title, const QString& instruction, const QString& content,
                        int buttons, int icon) override;
    void PlayErrorSound() override;
    void AutoSaveLogs() override;
    void DetectProcessorsIfDue() override;

  private:
    // Not owned; every override reaches the window through it.
    TForm1& form_;
};

}  // namespace kalvo::ui
