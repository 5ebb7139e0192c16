/*
 * Implements the update component. The constructor sets defaults and wires the start-up timer;
 * Load takes the instance lock, arms the timer and first touches the catalog; Execute runs one
 * UpdateCheck and copies its outcome into the Found* values. Until Load clears loading_,
 * CatalogUsable is false, so property setters change only fields and leave the catalog file alone.
 * The catalog entry is keyed by CheckGUID and counts as this program's only while its "Default"
 * value equals the program path.
 */
#include "update/TMyWebUpdate.h"

#include <QCoreApplication>
#include <QDateTime>

#include "update/NetworkUpdateHttp.h"
#include "update/ProgramVersion.h"
#include "update/UpdateCheck.h"
#include "update/UpdateIndex.h"
#include "update/UpdateInstaller.h"
#include "update/WebUpdate1.h"

namespace kalvo::update {

TMyWebUpdate::TMyWebUpdate(QObject* parent) : TMyWebUpdate(DefaultWebUpdateEnvironment(), parent) {}

TMyWebUpdate::TMyWebUpdate(WebUpdateEnvironment environment, QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      catalog_(environment_.catalogFile),
      http_(std::make_unique<NetworkUpdateHttp>()),
      checkGuid_(QUuid::createUuid()) {
    updatesRoot_ = MakersDownloadsFolder();
    startupTimer_.setSingleShot(true);
    // Set again in Load, since StartupDelay may change between construction and the load step.
    startupTimer_.setInterval(startupDelay_);
    connect(&startupTimer_, &QTimer::timeout, this, &TMyWebUpdate::StartupTimerFired);
}

TMyWebUpdate::~TMyWebUpdate() {
    // Set before the final write so that RegisterInCatalog stores PID 0.
    destroying_ = true;
    try {
        RegisterIfWanted();
    } catch (const std::exception& e) {
        // A destructor cannot report; the entry keeps its last values.
        qWarning("%s", e.what());
    }
}

void TMyWebUpdate::Load() {
    if (!waitMutex_.isEmpty()) {
        // The lock lives as long as the component, so another copy waiting on the same name keeps
        // waiting until this one goes away.
        instanceLock_ = std::make_unique<InstanceLock>(waitMutex_, environment_.lockFolder);
        if (!instanceLock_->Acquire(environment_.waitMutexTimeoutMs)) {
            environment_.exitProcess(1);
            return;
        }
    }
    startupTimer_.setInterval(startupDelay_);
    if (startupCheck_) {
        startupTimer_.start();
    }
    // Cleared before ReadLastCheck and RegisterIfWanted, which both do nothing while CatalogUsable
    // is false.
    loading_ = false;
    ReadLastCheck();
    RegisterIfWanted();
}

namespace {

// Where a check shows nothing: no window, every question declined.
class NoProgressView final : public UpdateProgressView {
  public:
    void SetProductLine(const QString&) override {}
    void ShowProgress(const QString&) override {}
    void SetDescription(const QString&) override {}
    void HideProgress() override {}
    void ShowTransfer(const TransferProgress&) override {}
    ConfirmationAnswer AskConfirmation(const ConfirmationRequest&) override { return {}; }
    void ReportNoUpdate(const QString&, bool) override {}
    void ShowError(const QString&, bool) override {}
};

}  // namespace

bool TMyWebUpdate::Execute() {
    if (UpdateBusy()) {
        return false;
    }
    // Cleared only after the busy test, so a refused call leaves the previous results readable.
    foundVersion_.clear();
    foundFile_.clear();
    foundNotes_.clear();
    foundSize_ = 0;
    lastCheckAborted_ = false;
    foundPortable_ = false;

    NoProgressView noView;
    UpdateCheck check(*this, view_ != nullptr ? *view_ : noView, *http_);
    // Called on both the normal and the throwing path, so the Found* values and LastCheckAborted
    // describe even a check that ended in an exception.
    const auto takeOutcome = [&] {
        const CheckOutcome& outcome = check.Outcome();
        lastCheckAborted_ = outcome.aborted;
        foundVersion_ = outcome.entry.version;
        foundFile_ = outcome.entry.file;
        foundSize_ = outcome.entry.size;
        foundNotes_ = outcome.notes;
        foundPortable_ = outcome.entry.portable;
    };
    bool result = false;
    try {
        result = check.RunUpdateCheck(IsInstalledCopy(environment_.programPath));
    } catch (...) {
        takeOutcome();
        throw;
    }
    takeOutcome();
    // A check that failed (no network, no index) counts as done; a cancelled one does not.
    if (!lastCheckAborted_) {
        lastCheck_ = DateTimeToDays(QDateTime::currentDateTime());
        RegisterIfWanted();
    }
    return result;
}

void TMyWebUpdate::Cancel() {
    if (UpdateBusy()) {
        http_->Disconnect();
    }
}

void TMyWebUpdate::StartupTimerFired() {
    startupTimer_.stop();
    try {
        Execute();
    } catch (const std::exception& e) {
        // Nobody asked for this check; its failures are reported through OnErrorOccured, and
        // what escapes (a catalog that cannot be written) must not cross the event loop.
        qWarning("Update check: %s", e.what());
    }
}

void TMyWebUpdate::RegisterIfWanted() {
    if (CatalogUsable() && useGlobalCatalog_) {
        RegisterInCatalog(true);
    }
}

void TMyWebUpdate::SetUseGlobalCatalog(bool on) {
    useGlobalCatalog_ = on;
    // Writes only on a change: turning the setting on for an unregistered program registers it,
    // and turning it off for a registered one removes its entry. Before Load only the flag
    // changes.
    if (CatalogUsable() && on != IsRegisteredHere()) {
        RegisterInCatalog(on);
    }
}

void TMyWebUpdate::SetIndexName(const QString& name) {
    indexName_ = DropFileExtension(name);
}

QString TMyWebUpdate::CheckGUID() const {
    return checkGuid_.toString(QUuid::WithBraces).toUpper();
}

void TMyWebUpdate::SetCheckGUID(const QString& guid) {
    // The old entry is removed only when it belongs to this program path and its GUID is not null.
    if (!loading_ && guid.compare(CheckGUID(), Qt::CaseInsensitive) != 0 && IsRegisteredHere() &&
        !IsNullGuid()) {
        UnregisterFromCatalog();
    }
    const QUuid parsed = QUuid::fromString(guid.trimmed());
    checkGuid_ = parsed.isNull() ? QUuid::createUuid() : parsed;
    RegisterIfWanted();
}

void TMyWebUpdate::SetStartupCheck(bool on) {
    startupCheck_ = on;
    startupTimer_.stop();
    // While loading only the flag is kept; Load starts the timer.
    if (on && !loading_) {
        startupTimer_.start();
    }
}

QString TMyWebUpdate::RunningVersion() const {
    if (!currentVersionOverride_.isEmpty()) {
        return currentVersionOverride_;
    }
    return ReadVersionString(environment_.programPath, QStringLiteral("FileVersion"));
}

bool TMyWebUpdate::IsNullGuid() const {
    QString text = CheckGUID();
    // Example: the null GUID "{00000000-0000-0000-0000-000000000000}" loses all its zeros and
    // leaves "{----}".
    return text.trimmed().isEmpty() || text.remove(u'0') == u"{----}";
}

bool TMyWebUpdate::IsRegisteredHere() const {
    // File names on Linux differ by letter case, so the path is compared as it is.
    return catalog_.Program(CheckGUID()) == environment_.programPath;
}

void TMyWebUpdate::UnregisterFromCatalog() {
    if (readOnlyCatalog_ || IsNullGuid()) {
        return;
    }
    if (catalog_.Exists(CheckGUID())) {
        catalog_.Remove(CheckGUID());
    }
}

void TMyWebUpdate::RegisterInCatalog(bool on) {
    // A read-only catalog or null GUID also reaches UnregisterFromCatalog, which then returns at
    // once, so the entry stays as it was.
    if (!on || readOnlyCatalog_ || IsNullGuid()) {
        UnregisterFromCatalog();
        return;
    }
    if (!CatalogUsable()) {
        return;
    }
    // The larger of the stored and the in-memory value is kept, so an older in-memory LastCheck
    // never lowers a later stored one.
    const double stored = catalog_.LastCheck(CheckGUID()).value_or(0);
    CatalogEntry entry;
    entry.program = environment_.programPath;
    entry.title = environment_.applicationTitle;
    entry.version = ProgramVersion();
    entry.updateUrl = updatesRoot_;
    entry.runParams = setupParams_;
    entry.webIndex = indexName_;
    entry.tempFile = tempFileBase_;
    entry.mutex = waitMutex_;
    entry.lastCheck = std::max(stored, lastCheck_);
    // While the component is being destroyed the program no longer counts as running.
    entry.pid = destroying_ ? 0 : QCoreApplication::applicationPid();
    catalog_.Write(CheckGUID(), entry);
}

void TMyWebUpdate::ReadLastCheck() {
    if (!CatalogUsable() || !useGlobalCatalog_ || !IsRegisteredHere()) {
        return;
    }
    // Only an entry written for this program path is read; another program's entry under the same
    // GUID is ignored.
    lastCheck_ = std::max(lastCheck_, catalog_.LastCheck(CheckGUID()).value_or(0));
}

}  // namespace kalvo::update
