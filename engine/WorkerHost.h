#pragma once

#include <string>

namespace kalvo {

class FFTrun;

// The owner's side of a worker's reports: the window in the program, text in the command line,
// a recorder in the tests. Every method except the two flag reads runs on the owner thread,
// inside a synchronous call while the worker waits, so it may read the worker's state freely.
// TextWorkerHost turns the reports into the log lines.
class WorkerHost {
  public:
    virtual ~WorkerHost() = default;

    virtual void WorkerStarted(const FFTrun& worker) = 0;
    virtual void AddTransforms(int count) = 0;  // the throughput accumulator
    // A round's verification: its line, and on a failed round the error count and details.
    virtual void WorkerResult(const FFTrun& worker) = 0;
    // The worker ends normally: its finished line, then the run-active flag is cleared.
    virtual void WorkerFinished(const FFTrun& worker) = 0;
    // A failure escaped the worker's body; it has ended without its finished report.
    virtual void WorkerFailed(const FFTrun& worker, const std::string& message) = 0;

    // Read by the workers from their own threads.
    virtual bool ErrorChecksEnabled() const = 0;
    virtual bool ApplicationTerminating() const = 0;
};

}  // namespace kalvo
