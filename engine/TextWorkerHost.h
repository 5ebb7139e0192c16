#pragma once

#include <QString>

#include "engine/WorkerHost.h"

namespace kalvo {

// A worker host that writes the workers' reports as the log lines of a run, in the user's
// number and date formats. Front ends derive from it and say where the lines go.
class TextWorkerHost : public WorkerHost {
  public:
    // "Thread %d started..." to the run log.
    void WorkerStarted(const FFTrun& worker) final;
    // "<date time> - Thread %d Result:\tOK" (or "ERROR FOUND!") to the results log; after a
    // failed round CountError, then the expected, input and output energies and the mask.
    void WorkerResult(const FFTrun& worker) final;
    // "Thread %d finished: %.2n sec" to the run log, then ClearRunActive.
    void WorkerFinished(const FFTrun& worker) final;

  protected:
    virtual void AddRunLine(const QString& line) = 0;     // the run log
    virtual void AddResultLine(const QString& line) = 0;  // the results log
    virtual void CountError() = 0;                        // a failed round; may stop the run
    virtual void ClearRunActive() = 0;                    // a worker has finished
};

}  // namespace kalvo
