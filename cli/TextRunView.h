#pragma once

// The run as text: the two logs' lines go to standard output as they are written (the run log
// prefixed "run: ", the results log "result: "), confirmations are taken as given by the
// command line's own options, and the rest of the window's display is left out. It keeps what
// the window's report is made of: both logs as the window's memos would hold them, the caption,
// the speed panel, and the health page's verdict.

#include <QStringList>
#include <cstdio>

#include "engine/HealthSummary.h"
#include "engine/RunView.h"

namespace kalvo::cli {

class TextRunView : public RunView {
  public:
    // `out` null: the lines are kept but not printed.
    explicit TextRunView(std::FILE* out = stdout) : out_(out) {}

    void AddRunLine(const QString& line) override {
        runLog_ << line;
        Print("run: ", line);
    }
    void AddResultLine(const QString& line) override {
        resultsLog_ << line;
        Print("result: ", line);
    }
    void ClearResults() override { resultsLog_.clear(); }
    void SetGoButton(const QString&) override {}
    void EnableGoButton(bool) override {}
    void SetGoPanelColour(std::uint32_t) override {}
    void SetWorkPanel(const QString& text, std::uint32_t) override { Print("state: ", text); }
    void SetBlink(bool) override {}
    void SetTimeStart(const QString&) override {}
    void SetTimeEnd(const QString&) override {}
    void SetElapsed(const QString& text) override { elapsed_ = text; }
    QString Elapsed() const override { return elapsed_; }
    void SetErrorPanel(const QString&, std::uint32_t) override {}
    void ShowThermalPanel(bool) override {}
    void SetThermalText(const QString&) override {}
    void EnableSchedule(bool) override {}
    void SetStatus(int, const QString&) override {}
    void ShowTestsPage() override {}
    void ShowStopped() override { Print("state: ", QStringLiteral("STOPPED")); }
    void SetCaption(const QString& caption) override { caption_ = caption; }
    void SetScoreButton(bool) override {}
    bool ScoreButtonVisible() const override { return false; }
    void EnableScoreButton(bool) override {}
    void PostNewRecord() override {}
    void SetBenchmarkMode(bool) override {}
    void SetSpeedPanel(int mhz) override { speed_ = QString::number(mhz); }
    void SetTemperaturePanels(int, int, int) override {}
    // Outside a run the health page keeps the verdict of the run's last refresh.
    void ShowHealth(const HealthSummary& health) override {
        if (health.Verdict()) {
            verdict_ = health.Verdict()->text;
        }
    }
    // The command line asks nothing: its options already said what to do. A question that
    // they did not settle beforehand (see Settled) is printed as a note, so the output shows
    // what a window would have asked.
    int ShowTaskMessage(const QString&, const QString& instruction, const QString& content, int,
                        int) override {
        if (!settled_.contains(instruction)) {
            Print("note: ", instruction + u' ' + content);
        }
        return 1;
    }
    void Settled(const QString& instruction) { settled_ << instruction; }

    const QStringList& RunLog() const { return runLog_; }
    const QStringList& ResultsLog() const { return resultsLog_; }
    QString Caption() const { return caption_; }
    // The speed panel's latest figure; empty before the first measurement.
    QString Speed() const { return speed_; }
    QString Verdict() const { return verdict_; }
    void PlayErrorSound() override {}
    void AutoSaveLogs() override {}
    void DetectProcessorsIfDue() override {}

  private:
    void Print(const char* prefix, const QString& line) {
        if (out_ == nullptr) {
            return;
        }
        std::fprintf(out_, "%s%s\n", prefix, line.toUtf8().constData());
        std::fflush(out_);
    }

    std::FILE* out_;
    QString elapsed_;
    QStringList settled_;
    QStringList runLog_, resultsLog_;
    QString caption_, speed_, verdict_;
};

}  // namespace kalvo::cli
