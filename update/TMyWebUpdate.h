#pragma once

// The update component: knows where the maker's update server keeps the index for this program,
// checks it at start-up (at most once a day) and on request, and has a newer version downloaded,
// verified and installed. It keeps the program's entry in the maker's update catalog and makes
// sure only one copy of the program runs.
//
// Use: create it, set its properties (ApplyWebUpdate1 sets the main window's), then Load().

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>
#include <functional>
#include <memory>

#include "update/InstanceLock.h"
#include "update/UpdateCatalog.h"
#include "update/UpdateHttp.h"
#include "update/UpdateProgressView.h"
#include "update/WebUpdateEnvironment.h"
#include "update/WebUpdateModes.h"

namespace kalvo::update {

class TMyWebUpdate;

// The component's events. Each may be left empty.
// Before the downloaded update is started; clearing allowRestart stops it.
using TMyRestartNotify = std::function<void(TMyWebUpdate& sender, const QString& fromVersion,
                                            const QString& toVersion, bool& allowRestart)>;
// A newer version was found; clearing allowUpdate skips it, allowConfirm the question.
using TMyUpdateNotify =
    std::function<void(TMyWebUpdate& sender, const QString& fromVersion, const QString& toVersion,
                       const QString& notes, bool& allowUpdate, bool& allowConfirm)>;
// Takes the place of the error message of a failed check.
using TMyErrorNotify = std::function<void(TMyWebUpdate& sender, const QString& message)>;
using TNotifyEvent = std::function<void(TMyWebUpdate& sender)>;
// Transfer progress in bytes: (0, total) at the start, (count, total) on the way, (0, 0) at
// the end. setupDownload is false while the index is fetched.
using TSimpleWebUpdateInfo =
    std::function<void(TMyWebUpdate& sender, bool setupDownload, qint64 min, qint64 max)>;

class TMyWebUpdate : public QObject {
    Q_OBJECT

  public:
    explicit TMyWebUpdate(QObject* parent = nullptr);
    TMyWebUpdate(WebUpdateEnvironment environment, QObject* parent = nullptr);
    // Writes the catalog entry a last time, with "PID" 0.
    ~TMyWebUpdate() override;

    // The load step, once the properties are set: waits up to 10 seconds for another copy of
    // the program to end (WaitMutex) and ends the process with exit code 1 when it does not;
    // arms the start-up check; reads LastCheck from the catalog and registers the program.
    void Load();

    // Runs one check with the current CheckMode: true when it ran to its end (also when nothing
    // was found), false when it was refused (another check runs), cancelled or failed. Unless it
    // was cancelled, LastCheck becomes now and the catalog entry is written.
    bool Execute();
    // Ends the transfer of a running check (the progress window's Cancel button).
    void Cancel();

    // The window that shows the check; none shows nothing and declines every question. The
    // component does not own it; a view that goes away first sets it back to none.
    void SetProgressView(UpdateProgressView* view) { view_ = view; }
    UpdateProgressView* ProgressView() const { return view_; }
    // The HTTP client of the checks (NetworkUpdateHttp unless replaced).
    void SetHttp(std::unique_ptr<UpdateHttp> http) { http_ = std::move(http); }

    // Properties.
    bool AutoRestart() const { return autoRestart_; }
    void SetAutoRestart(bool on) { autoRestart_ = on; }
    const QString& UpdatesRoot() const { return updatesRoot_; }
    void SetUpdatesRoot(const QString& url) { updatesRoot_ = url; }
    const QString& HomePage() const { return homePage_; }
    void SetHomePage(const QString& url) { homePage_ = url; }
    const QString& SetupParams() const { return setupParams_; }
    void SetSetupParams(const QString& params) { setupParams_ = params; }
    bool AutoContinue() const { return autoContinue_; }
    void SetAutoContinue(bool on) { autoContinue_ = on; }
    int AutoDelay() const { return autoDelay_; }
    void SetAutoDelay(int ms) { autoDelay_ = ms; }
    bool UseDialogSounds() const { return useDialogSounds_; }
    void SetUseDialogSounds(bool on) { useDialogSounds_ = on; }
    bool UseGlobalCatalog() const { return useGlobalCatalog_; }
    void SetUseGlobalCatalog(bool on);
    TMyProxyMode UseProxy() const { return useProxy_; }
    void SetUseProxy(TMyProxyMode mode) { useProxy_ = mode; }
    const QString& ProxyHost() const { return proxyHost_; }
    void SetProxyHost(const QString& host) { proxyHost_ = host; }
    int ProxyPort() const { return proxyPort_; }
    void SetProxyPort(int port) { proxyPort_ = port; }
    bool ReadOnlyCatalog() const { return readOnlyCatalog_; }
    void SetReadOnlyCatalog(bool on) { readOnlyCatalog_ = on; }
    TMyTurnOffMode TurnOffMode() const { return turnOffMode_; }
    void SetTurnOffMode(TMyTurnOffMode mode) { turnOffMode_ = mode; }
    TMyUpdateMode UpdateMode() const { return updateMode_; }
    void SetUpdateMode(TMyUpdateMode mode) { updateMode_ = mode; }
    const QString& IndexName() const { return indexName_; }
    // Drops a file extension: "Kalvo.xml" is stored as "Kalvo".
    void SetIndexName(const QString& name);
    const QString& WaitMutex() const { return waitMutex_; }
    void SetWaitMutex(const QString& name) { waitMutex_ = name; }
    // The GUID in braces, upper-case hexadecimal.
    QString CheckGUID() const;
    // A blank, null or unreadable text gives a new random GUID. Moves the catalog entry.
    void SetCheckGUID(const QString& guid);
    TMyCheckMode CheckMode() const { return checkMode_; }
    void SetCheckMode(TMyCheckMode mode) { checkMode_ = mode; }
    bool StartupCheck() const { return startupCheck_; }
    // Re-arms the start-up check.
    void SetStartupCheck(bool on);
    int StartupDelay() const { return startupDelay_; }
    void SetStartupDelay(int ms) { startupDelay_ = ms; }

    // Events.
    TMyRestartNotify OnRestartNeeded;
    TMyUpdateNotify OnUpdateNeeded;
    TMyErrorNotify OnErrorOccured;
    TNotifyEvent OnExecuteStart;
    TNotifyEvent OnExecuteEnd;
    TSimpleWebUpdateInfo OnExecuteWork;

    // Public state. LastCheck is in days since 30 December 1899 (local time), 0 = never.
    double LastCheck() const { return lastCheck_; }
    const QString& FoundVersion() const { return foundVersion_; }
    const QString& FoundFile() const { return foundFile_; }
    std::int32_t FoundSize() const { return foundSize_; }
    const QString& FoundNotes() const { return foundNotes_; }
    bool FoundPortable() const { return foundPortable_; }
    bool LastCheckAborted() const { return lastCheckAborted_; }
    bool DontAskAgain() const { return dontAskAgain_; }
    void SetDontAskAgain(bool on) { dontAskAgain_ = on; }
    bool DontAskOffered() const { return dontAskOffered_; }
    const QString& CurrentVersionOverride() const { return currentVersionOverride_; }
    void SetCurrentVersionOverride(const QString& version) { currentVersionOverride_ = version; }
    const QString& TempFileBase() const { return tempFileBase_; }
    void SetTempFileBase(const QString& base) { tempFileBase_ = base; }

    const WebUpdateEnvironment& Environment() const { return environment_; }
    // The version the program runs: CurrentVersionOverride, else the program's file version.
    QString RunningVersion() const;
    // The start-up check's timer (for the window that shows when the next check comes).
    const QTimer& StartupTimer() const { return startupTimer_; }

    // Catalog operations.
    bool IsNullGuid() const;
    bool IsRegisteredHere() const;
    void RegisterInCatalog(bool on);
    void UnregisterFromCatalog();
    void ReadLastCheck();

  private:
    friend class UpdateCheck;

    void StartupTimerFired();
    // The catalog is left alone until the properties are applied and the load step runs.
    bool CatalogUsable() const { return !loading_; }
    void RegisterIfWanted();

    WebUpdateEnvironment environment_;
    UpdateCatalog catalog_;
    std::unique_ptr<InstanceLock> instanceLock_;
    std::unique_ptr<UpdateHttp> http_;
    UpdateProgressView* view_ = nullptr;
    QTimer startupTimer_;
    bool loading_ = true;
    bool destroying_ = false;

    bool autoRestart_ = true;
    QString updatesRoot_;
    QString homePage_;
    QString setupParams_;
    bool autoContinue_ = false;
    int autoDelay_ = 10000;
    bool useDialogSounds_ = true;
    bool useGlobalCatalog_ = false;
    TMyProxyMode useProxy_ = pmAuto;
    QString proxyHost_;
    int proxyPort_ = 0;
    bool readOnlyCatalog_ = false;
    TMyTurnOffMode turnOffMode_ = tmAuto;
    TMyUpdateMode updateMode_ = umAuto;
    QString indexName_;
    QString waitMutex_;
    QUuid checkGuid_;
    TMyCheckMode checkMode_ = cmNormal;
    bool startupCheck_ = false;
    int startupDelay_ = 1000;

    double lastCheck_ = 0;
    QString foundVersion_;
    QString foundFile_;
    std::int32_t foundSize_ = 0;
    QString foundNotes_;
    bool foundPortable_ = false;
    bool lastCheckAborted_ = false;
    bool dontAskAgain_ = false;
    bool dontAskOffered_ = false;
    QString currentVersionOverride_;
    QString tempFileBase_;
};

}  // namespace kalvo::update
