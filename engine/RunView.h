#pragma once

// The window's side of a run as the run controller sees it: what it shows and the few things
// only a window can do. The main window implements it with its controls; the command line
// prints what matters; tests record. Colours are $00BBGGRR values (engine/BgrColor.h).

#include <QString>
#include <cstdint>

namespace kalvo {

class HealthSummary;

class RunView {
  public:
    virtual ~RunView() = default;

    // The two logs.
    virtual void AddRunLine(const QString& line) = 0;
    virtual void AddResultLine(const QString& line) = 0;
    virtual void ClearResults() = 0;

    // The "Tests and Results" page.
    virtual void SetGoButton(const QString& caption) = 0;
    virtual void EnableGoButton(bool enabled) = 0;
    virtual void SetGoPanelColour(std::uint32_t bgr) = 0;
    virtual void SetWorkPanel(const QString& text, std::uint32_t fontBgr) = 0;
    // The state captions blink while a run goes on: lit = the 3D-light system colour, else
    // the parent's colour. Applies to the work panel and the health panel.
    virtual void SetBlink(bool lit) = 0;
    virtual void SetTimeStart(const QString& text) = 0;
    virtual void SetTimeEnd(const QString& text) = 0;
    virtual void SetElapsed(const QString& text) = 0;  // the time panel and status panel 1
    virtual QString Elapsed() const = 0;
    virtual void SetErrorPanel(const QString& text, std::uint32_t fontBgr) = 0;
    virtual void ShowThermalPanel(bool visible) = 0;
    virtual void SetThermalText(const QString& text) = 0;
    virtual void EnableSchedule(bool enabled) = 0;
    virtual void SetStatus(int panel, const QString& text) = 0;
    virtual void ShowTestsPage() = 0;
    // "STOPPED" in navy on the parent colour in the work and health panels.
    virtual void ShowStopped() = 0;

    // Benchmark results.
    virtual void SetCaption(const QString& caption) = 0;
    virtual void SetScoreButton(bool visible) = 0;
    virtual bool ScoreButtonVisible() const = 0;
    virtual void EnableScoreButton(bool enabled) = 0;
    // Posted, not called: the upload dialog opens after the end of the run has been processed.
    virtual void PostNewRecord() = 0;
    // The affinity dialog's OK button is enabled only outside a benchmark.
    virtual void SetBenchmarkMode(bool on) = 0;

    // Processor tab and health page figures.
    virtual void SetSpeedPanel(int mhz) = 0;
    virtual void SetTemperaturePanels(int highest, int maximum, int shown) = 0;
    // The health page: temperature colours, indicators and, during a run, the verdict.
    virtual void ShowHealth(const HealthSummary& health) = 0;

    // The one confirmation and message dialog; 1 = OK.
    virtual int ShowTaskMessage(const QString& title, const QString& instruction,
                                const QString& content, int buttons, int icon) = 0;
    virtual void PlayErrorSound() = 0;
    virtual void AutoSaveLogs() = 0;
    // Called on ticks without workers: the window starts the first detection once it is shown.
    virtual void DetectProcessorsIfDue() = 0;
};

}  // namespace kalvo
