/*
 * Runs one update check. RunUpdateCheck refuses to start while a process-wide busy flag is set,
 * runs Body, and reports any exception only after the end events have fired. Body fetches the
 * index through UpdateHttp, picks an entry, compares versions and asks through Confirm. Download
 * and StartUpdate then have UpdateInstaller prepare, verify and start the file. Progress goes from
 * the HTTP layer through Events into progress_, the view and OnExecuteWork, and outcome_ is reset
 * at each start and keeps what the check found.
 */
#include "update/UpdateCheck.h"

#include <QBuffer>
#include <QFile>
#include <QUrl>

#include "update/SystemProxy.h"
#include "update/TMyWebUpdate.h"
#include "update/UpdateHttp.h"
#include "update/UpdateProgressView.h"
#include "update/UpdateTexts.h"
#include "update/VersionCompare.h"

namespace kalvo::update {

namespace {

// An index is a page of text; anything larger is not one.
constexpr qint64 kMaxIndexBytes = 16 * 1024 * 1024;

// Shared by every UpdateCheck in the process; only BusyScope writes it.
bool updateBusy = false;

// Clears the busy flag however the check ends.
class BusyScope {
  public:
    BusyScope() { updateBusy = true; }
    ~BusyScope() { updateBusy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// Runs `action` when the scope ends, however it ends.
template <typename Action>
class Finally {
  public:
    explicit Finally(Action action) : action_(std::move(action)) {}
    ~Finally() { action_(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

  private:
    Action action_;
};

}  // namespace

bool UpdateBusy() {
    return updateBusy;
}

UpdateCheck::UpdateCheck(TMyWebUpdate& component, UpdateProgressView& view, UpdateHttp& http)
    : component_(component),
      view_(view),
      http_(http),
      installer_(component.Environment().programPath, component.Environment().tempFolder,
                 component.Environment().publicKey) {}

bool UpdateCheck::Interactive() const {
    return component_.CheckMode() == cmNormal;
}

bool UpdateCheck::Visible() const {
    return component_.CheckMode() == cmNormal || component_.CheckMode() == cmSilent;
}

// A call made while another check runs returns false before OnExecuteStart and leaves outcome_
// untouched.
bool UpdateCheck::RunUpdateCheck(bool installed) {
    if (updateBusy) {
        return false;
    }
    outcome_ = CheckOutcome();
    if (component_.OnExecuteStart) {
        component_.OnExecuteStart(component_);
    }
    bool result = false;
    bool restart = false;
    std::exception_ptr failure;
    {
        // The block ends before HandleFailure and quitApplication, so the flag is already clear
        // and OnExecuteEnd has run, on success and failure alike, when errors are reported or the
        // program is asked to quit.
        BusyScope busy;
        try {
            restart = Body(installed);
            result = true;
        } catch (...) {
            failure = std::current_exception();
        }
        if (Interactive()) {
            view_.HideProgress();
        }
        if (component_.OnExecuteEnd) {
            component_.OnExecuteEnd(component_);
        }
    }
    if (failure) {
        HandleFailure(failure);
    }
    if (restart) {
        component_.Environment().quitApplication();
    }
    return result;
}

bool UpdateCheck::Body(bool installed) {
    // False while the index is fetched, so OnExecuteWork can tell index bytes from update bytes;
    // Download sets it.
    downloadingSetup_ = false;
    component_.dontAskOffered_ = false;
    const QString running = component_.RunningVersion();
    view_.SetProductLine(
        QStringLiteral("%1 %2 (current)").arg(component_.Environment().applicationTitle, running));
    if (Interactive()) {
        view_.ShowProgress(QStringLiteral("Checking for new updates..."));
    }

    const UpdateIndex index = ReadUpdateIndex(FetchIndex(), component_.UpdateMode());
    outcome_.entry = ChooseIndexEntry(index, component_.UpdateMode(), installed);
    outcome_.notes = index.notes;
    if (!outcome_.entry.Found()) {
        return false;
    }
    // Only a result of -1 goes on to the update; any other result ends with the no-update report.
    if (CompareVersions(running, outcome_.entry.version) != -1) {
        ReportNoUpdate();
        return false;
    }
    if (!Confirm(running)) {
        return false;
    }
    Download();
    return StartUpdate(running);
}

// The index is read whole into memory, capped at kMaxIndexBytes, and decoded as UTF-8; a title "My
// App" gives UpdatesRoot() + "My-App.xml".
QString UpdateCheck::FetchIndex() {
    const QString name =
        IndexFileName(component_.IndexName(), component_.Environment().applicationTitle);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SetProxy();
    http_.Get(QUrl(component_.UpdatesRoot() + name), buffer, Events(), kMaxIndexBytes);
    return QString::fromUtf8(buffer.data());
}

bool UpdateCheck::Confirm(const QString& running) {
    const FoundEntry& entry = outcome_.entry;
    // cmCheckOnly neither installs nor asks; otherwise a dialog is wanted in cmNormal and
    // cmSilent. OnUpdateNeeded is called only when updating is possible at all.
    bool mayUpdate = component_.CheckMode() != cmCheckOnly;
    bool confirm = mayUpdate && Visible();
    if (mayUpdate && component_.OnUpdateNeeded) {
        component_.OnUpdateNeeded(component_, running, entry.version, outcome_.notes, mayUpdate,
                                  confirm);
    }
    if (mayUpdate || confirm) {
        // Say so before asking when this update cannot be installed here.
        installer_.CheckInstallable(entry);
    }
    // The dialog's install answer replaces mayUpdate. The don't-ask choice is offered for
    // tmVisible, or for tmAuto in cmSilent.
    if (confirm) {
        const TMyTurnOffMode turnOff = component_.TurnOffMode();
        ConfirmationRequest request;
        request.caption =
            QStringLiteral("Update Found for ") + component_.Environment().applicationTitle;
        request.message =
            ConfirmationMessage({entry.version, component_.Environment().applicationTitle,
                                 entry.size, component_.HomePage(), component_.AutoRestart()});
        request.notes = outcome_.notes;
        request.dontAskAgain = component_.DontAskAgain();
        request.offered = turnOff == tmVisible || (turnOff == tmAuto && !Interactive());
        request.autoContinue = component_.AutoContinue();
        request.autoDelay = component_.AutoDelay();
        request.sounds = component_.UseDialogSounds();
        const ConfirmationAnswer answer = view_.AskConfirmation(request);
        mayUpdate = answer.install;
        component_.dontAskAgain_ = answer.dontAskAgain;
        component_.dontAskOffered_ = request.offered;
    }
    return mayUpdate;
}

void UpdateCheck::Download() {
    const FoundEntry& entry = outcome_.entry;
    const QString text =
        QStringLiteral("Downloading update %1 from Internet...").arg(entry.version);
    // In cmSilent no window is open yet, so the download gets its own; in cmNormal the window
    // opened by Body only gets a new description.
    const bool ownWindow = Visible() && !Interactive();
    if (ownWindow) {
        view_.ShowProgress(text);
    } else {
        view_.SetDescription(text);
    }
    // A silent check's window goes as soon as the transfer is over, whatever became of it.
    const Finally hide([&] {
        if (ownWindow) {
            view_.HideProgress();
        }
    });
    progress_.Reset();
    view_.ShowTransfer(progress_);
    downloadingSetup_ = true;

    // NewOnly fails if the name was taken meanwhile; the file stays owner read/write until Start
    // adds execute permissions.
    QFile file(installer_.PrepareTarget(entry, component_.TempFileBase()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        throw std::runtime_error(QStringLiteral("Could not create %1: %2")
                                     .arg(file.fileName(), file.errorString())
                                     .toStdString());
    }
    SetProxy();
    // The index's size is the byte limit, so a longer answer fails; CheckInstallable already
    // refused sizes of 0 or less.
    http_.Get(QUrl(component_.UpdatesRoot() + entry.file), file, Events(), entry.size);
    if (!file.flush()) {
        throw std::runtime_error(QStringLiteral("Could not write %1: %2")
                                     .arg(file.fileName(), file.errorString())
                                     .toStdString());
    }
    file.close();
    if (!progress_.Complete()) {
        throw UpdateCancelled();
    }
}

bool UpdateCheck::StartUpdate(const QString& running) {
    const FoundEntry& entry = outcome_.entry;
    // The signature is checked before OnRestartNeeded is asked. A refusal, or Start returning
    // false, ends as a cancellation without a message.
    installer_.Verify(entry);
    bool allow = true;
    if (component_.OnRestartNeeded) {
        component_.OnRestartNeeded(component_, running, entry.version, allow);
    }
    if (!allow || !installer_.Start(entry, component_.SetupParams())) {
        throw UpdateCancelled();
    }
    return component_.AutoRestart();
}

// A cancellation is only recorded. A 404 before any entry was found means there is no index and
// counts as no update. Any other error goes to OnErrorOccured, else to a dialog in cmNormal, else
// nowhere.
void UpdateCheck::HandleFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const UpdateCancelled&) {
        outcome_.aborted = true;
    } catch (const std::exception& e) {
        if (!outcome_.entry.Found() && http_.LastStatus() == 404) {
            // The index does not exist: nothing is offered.
            ReportNoUpdate();
        } else if (component_.OnErrorOccured) {
            component_.OnErrorOccured(component_, QString::fromUtf8(e.what()));
        } else if (Interactive()) {
            view_.ShowError(QStringLiteral("Downloading new version failed: %1.")
                                .arg(QString::fromUtf8(e.what())),
                            component_.UseDialogSounds());
        }
    }
}

void UpdateCheck::ReportNoUpdate() {
    if (Interactive()) {
        view_.ReportNoUpdate(QStringLiteral("There is no new version available right now."),
                             component_.UseDialogSounds());
    }
}

// Read again before each request. pmAuto without a system proxy, and pmManual with an empty host
// or port 0, leave the default: a direct connection.
void UpdateCheck::SetProxy() {
    HttpProxy proxy;
    switch (component_.UseProxy()) {
        case pmNone:
            break;
        case pmAuto: {
            const SystemProxy system = ReadSystemProxy();
            if (system.found) {
                proxy = {system.host, system.port, true};
            }
            break;
        }
        case pmManual:
            if (!component_.ProxyHost().isEmpty() && component_.ProxyPort() != 0) {
                proxy = {component_.ProxyHost(), component_.ProxyPort(), true};
            }
            break;
    }
    http_.SetProxy(proxy);
}

// The lambdas capture this, so the events are valid only while this check lives. OnExecuteWork
// gets 0..total at begin, position..maximum while working, and 0..0 at end.
TransferEvents UpdateCheck::Events() {
    TransferEvents events;
    events.begin = [this](qint64 total) {
        progress_.Begin(total);
        view_.ShowTransfer(progress_);
        ReportWork(0, total);
    };
    events.work = [this](qint64 count) {
        progress_.Work(count);
        view_.ShowTransfer(progress_);
        ReportWork(progress_.Position(), progress_.Maximum());
    };
    events.end = [this] {
        progress_.End();
        view_.ShowTransfer(progress_);
        ReportWork(0, 0);
    };
    return events;
}

void UpdateCheck::ReportWork(qint64 min, qint64 max) {
    if (component_.OnExecuteWork) {
        component_.OnExecuteWork(component_, downloadingSetup_, min, max);
    }
}

}  // namespace kalvo::update
