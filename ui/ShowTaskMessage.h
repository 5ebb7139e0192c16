#pragma once

// The program's one confirmation and message dialog.

#include <QString>

#include "platform/EventSound.h"

namespace kalvo::ui {

// Button flags, combined by addition.
enum TaskButton : int {
    tbOk = 1,
    tbYes = 2,
    tbNo = 4,
    tbCancel = 8,
    tbRetry = 16,
    tbClose = 32,
};

// Results.
enum TaskResult : int {
    trNotShown = 0,  // no dialog could be shown
    trOk = 1,        // OK, and every closing that is none of the others
    trCancel = 2,
    trClose = 3,
    trRetry = 4,
    trYes = 6,
    trNo = 7,
};

// Icon codes: 65535 and 65530 warning, 65534 and 65529 error, 65533, 65528 and 106 information,
// 99, 54 and 104 question; any other code shows no icon.
enum TaskIcon : int {
    tiWarning = 65535,
    tiError = 65534,
    tiInformation = 65533,
    tiQuestion = 99,
};

// Shows a modal message box over the active window: `title` as the window title,
// `instruction` emphasised, `content` under it, the buttons of `buttons` and the icon of
// `icon`, after playing the icon's sound. Each text is cut at 1024 characters. Returns the
// button that closed it (the close box counts as Cancel), or 0 when no dialog can be shown
// (no widget application, or a call from another thread than the window thread). Callers
// treat every result but the one they asked for as a refusal.
int ShowTaskMessage(const QString& title, const QString& instruction, const QString& content,
                    int buttons, int icon);
int ShowTaskMessage(platform::EventSound& sound, const QString& title, const QString& instruction,
                    const QString& content, int buttons, int icon);

}  // namespace kalvo::ui
