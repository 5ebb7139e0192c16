#pragma once

// One update check from start to end: fetch and read the index, decide whether a newer version
// exists, ask the user, download the file, check its signature and start it, then have the
// program end so that the new version takes its place. Runs on the window thread; the transfers
// keep the window responsive.

#include "update/TransferProgress.h"
#include "update/UpdateIndex.h"
#include "update/UpdateInstaller.h"

namespace kalvo::update {

class TMyWebUpdate;
class UpdateHttp;
class UpdateProgressView;
struct TransferEvents;

// What a check found, copied to the component when it ends.
struct CheckOutcome {
    FoundEntry entry;
    QString notes;
    bool aborted = false;  // ended by cancellation
};

// True while a check runs anywhere in the process.
bool UpdateBusy();

class UpdateCheck {
  public:
    UpdateCheck(TMyWebUpdate& component, UpdateProgressView& view, UpdateHttp& http);

    // The whole check; true when it ran to its end (also when nothing was found), false when it
    // was refused (another check runs), cancelled or failed. Failures are reported here: to
    // OnErrorOccured, else in an interactive check as "Downloading new version failed: ...".
    bool RunUpdateCheck(bool installed);

    const CheckOutcome& Outcome() const { return outcome_; }

  private:
    // Steps of a check that runs to its end; true when the program is to end for the update.
    bool Body(bool installed);
    QString FetchIndex();
    // Asks the user when that is wanted; false when the update is not to be installed.
    bool Confirm(const QString& running);
    void Download();
    bool StartUpdate(const QString& running);
    void HandleFailure(const std::exception_ptr& failure);
    void ReportNoUpdate();
    void SetProxy();
    TransferEvents Events();
    void ReportWork(qint64 min, qint64 max);

    bool Interactive() const;
    bool Visible() const;

    TMyWebUpdate& component_;
    UpdateProgressView& view_;
    UpdateHttp& http_;
    UpdateInstaller installer_;
    TransferProgress progress_;
    bool downloadingSetup_ = false;
    CheckOutcome outcome_;
};

}  // namespace kalvo::update
