#pragma once

// One run of the run controller from the command line, shared by `test` and `bench`: this
// machine's processors, the controller driven by the window's 500 ms timer on the application's
// event loop, Ctrl+C (and SIGTERM) pressing Stop, and afterwards what the reports are made of:
// the Export report's lines and the figures of every worker.

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "cli/TextRunView.h"
#include "cpu/HardwareDriver.h"
#include "cpu/HostMachine.h"
#include "cpu/ProcessorPage.h"
#include "engine/CpuRunProcessors.h"
#include "engine/OwnerCalls.h"
#include "engine/PerformanceDiagram.h"
#include "engine/RunController.h"

namespace kalvo::cli {

// The caption the window starts with; the report's first line names it, a benchmark adds its
// score to it.
inline constexpr const char* kCaption = "Kalvo Processor Stress Test";

// One worker's figures over the run.
struct WorkerRecord {
    int threadNumber = 0;  // 1-based, as the logs name it
    int processor = -1;    // 0-based
    std::uint64_t transforms = 0;
    int errors = 0;  // failed rounds, and a failure that ended the worker early
};

class WorkerTally;

class RunSession {
  public:
    // Detects this machine's processors (with the hardware-access library when it loads).
    RunSession();
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    const cpu::TCPUInfo& Info() const { return *info_; }
    const cpu::ProcessorPage& Page() const { return page_; }
    std::uint32_t SystemMask() const { return info_->SystemAffinityMask(); }
    RunController& Controller() { return *controller_; }
    TextRunView& View() { return view_; }

    // Tests run on the processors of `mask` (0 = all). Throws UsageProblem when one of them is
    // not this machine's.
    void SelectProcessors(std::uint32_t mask);
    std::uint32_t SelectedMask() const { return selected_; }

    // Calls `start` (a press of GO or Benchmark) and serves the run until its end has been
    // processed. With `stopAfterSeconds` nonzero it presses Stop once that much time has passed.
    // Returns false when `start` started nothing.
    bool Run(const std::function<void()>& start, std::uint64_t stopAfterSeconds);

    QDateTime Start() const { return start_; }
    QDateTime End() const { return end_; }
    bool Interrupted() const;
    // The workers that started, in the order of their creation.
    std::vector<WorkerRecord> Workers() const;
    // Whether any worker failed a round or ended by a failure.
    bool WorkerErrors() const;

    // The report as the window's Export writes it.
    QStringList ReportLines() const;
    // The machine-readable report's common part: format, program, processor, the given
    // settings, start and end, workers and both logs.
    QJsonObject JsonReport(const QString& command, const QJsonObject& settings) const;

  private:
    cpu::HardwareDriver driver_;
    std::unique_ptr<cpu::HostMachine> host_;
    std::unique_ptr<cpu::TCPUInfo> info_;
    cpu::ProcessorPage page_;
    CpuRunProcessors processors_;
    std::uint32_t selected_ = 0;
    OwnerCallQueue owner_;
    TextRunView view_;
    PerformanceDiagram diagram_;
    // Before the controller: its workers report through these until the controller ends them.
    std::vector<std::unique_ptr<WorkerTally>> tallies_;
    std::unique_ptr<RunController> controller_;
    QDateTime start_, end_;
};

// Throws UsageProblem when `fileName` (if any) cannot be written, so that a long run does not
// end with a report that has nowhere to go. Leaves no file behind.
void CheckWritable(const QString& fileName);

// Writes the report as indented JSON, replacing the file only once the whole text is written
// (as SaveReport does). Throws std::runtime_error naming the file.
void SaveJsonReport(const QString& fileName, const QJsonObject& report);

// "2026-12-13T10:00:00.250+01:00".
QString IsoTime(const QDateTime& time);

}  // namespace kalvo::cli
