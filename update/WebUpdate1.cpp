/*
 * Points the update component at the maker's server and gives it the main window's fixed settings.
 */
#include "update/WebUpdate1.h"

#include "update/TMyWebUpdate.h"

namespace kalvo::update {

QString MakersDownloadsFolder() {
    // KALVO_UPDATE_SERVER is a build-time string literal joined to the path at compile time; both
    // addresses end in "/".
    return QStringLiteral(KALVO_UPDATE_SERVER "/downloads/");
}

QString MakersHomePage() {
    return QStringLiteral(KALVO_UPDATE_SERVER "/");
}

void ApplyWebUpdate1(TMyWebUpdate& update) {
    update.SetAutoRestart(true);
    update.SetUpdatesRoot(MakersDownloadsFolder());
    update.SetHomePage(MakersHomePage());
    update.SetSetupParams(QStringLiteral("/SP- /SILENT"));
    update.SetAutoContinue(true);
    // 30000 ms is the 30-second countdown before the confirmation accepts by itself.
    update.SetAutoDelay(30000);
    update.SetUseDialogSounds(true);
    update.SetUseGlobalCatalog(true);
    // pmAuto takes the proxy from the user's session.
    update.SetUseProxy(pmAuto);
    update.SetReadOnlyCatalog(false);
    update.SetTurnOffMode(tmHidden);
    update.SetUpdateMode(umAuto);
    update.SetWaitMutex(QStringLiteral("VADI_MUTEX_1"));
    update.SetCheckGUID(QStringLiteral("{9BD78053-4C61-4C0E-81E4-F671F001E8AC}"));
    update.SetCheckMode(cmSilent);
    update.SetStartupCheck(true);
    // The silent start-up check waits 1000 ms, one second, before it runs.
    update.SetStartupDelay(1000);
}

}  // namespace kalvo::update
