#pragma once

#include <QString>

namespace kalvo {

// What a worker's reports do on its owner's side: the window in the program, text in the
// command line, a recorder in the tests. Every method except the two flag reads runs on the
// owner thread, inside a synchronous call while the worker waits.
class WorkerHost {
  public:
    virtual ~WorkerHost() = default;

    virtual void AddRunLine(const QString& line) = 0;     // the run log
    virtual void AddResultLine(const QString& line) = 0;  // the results log
    virtual void AddTransforms(int count) = 0;            // the throughput accumulator
    virtual void CountError() = 0;                        // a failed round; may stop the run
    virtual void ClearRunActive() = 0;                    // a worker has finished
    // A failure escaped a worker's body; the worker has ended without its finished report.
    virtual void WorkerFailed(int threadNumber, const QString& message) = 0;

    // Read by the workers from their own threads.
    virtual bool ErrorChecksEnabled() const = 0;
    virtual bool ApplicationTerminating() const = 0;
};

}  // namespace kalvo
