#pragma once

// What the update check shows: the progress window, the confirmation question and the messages.
// The window side implements it (ui/TSimpleWebUpdateForm); without one a check shows nothing and
// declines every question.

#include <QString>

#include "update/TransferProgress.h"

namespace kalvo::update {

// The question "Would you like to download and install this update now?".
struct ConfirmationRequest {
    QString caption;            // "Update Found for " + the program's title
    QString message;            // mark-up (ConfirmationMessage)
    QString notes;              // the release notes, mark-up; may be empty
    bool dontAskAgain = false;  // the remember box starts checked
    bool offered = false;       // the details show the remember box
    bool autoContinue = false;  // count down and accept
    int autoDelay = 0;          // ms
    bool sounds = false;
};

struct ConfirmationAnswer {
    bool install = false;
    bool dontAskAgain = false;  // the remember box was checked and shown when it closed
};

class UpdateProgressView {
  public:
    virtual ~UpdateProgressView() = default;

    // "Kalvo 1.0.0.0 (current)".
    virtual void SetProductLine(const QString& text) = 0;
    // Shows the window with `text` when it is hidden (and disables its owner), from the start:
    // not finished, no progress.
    virtual void ShowProgress(const QString& text) = 0;
    // Changes the text of a window that is shown.
    virtual void SetDescription(const QString& text) = 0;
    // Hides the window and gives its owner back the input.
    virtual void HideProgress() = 0;
    // The transfer bar, its text and the transfer icon.
    virtual void ShowTransfer(const TransferProgress& progress) = 0;
    // Asks the question; returns once it is answered.
    virtual ConfirmationAnswer AskConfirmation(const ConfirmationRequest& request) = 0;
    // Shows `text` ("There is no new version available right now.") with the OK button and
    // waits until the user closes it (or the application ends).
    virtual void ReportNoUpdate(const QString& text, bool sounds) = 0;
    // The failure message of an interactive check.
    virtual void ShowError(const QString& text, bool sounds) = 0;
};

}  // namespace kalvo::update
