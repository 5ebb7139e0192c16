/*
 * Base for dialogs that talk to the score server. It builds a one-part status bar and fills any
 * service the caller left empty with a default. It refuses to close, whether by Esc (reject) or by
 * the close box (closeEvent), while the status text holds "...". Subclasses report progress
 * through SetStatus, and FormCloseQuery decides from that text alone.
 */
#include "ui/RequestDialog.h"

#include <QCloseEvent>

#include "online/QueryEscaping.h"
#include "ui/GeneralError.h"
#include "ui/LayoutScale.h"
#include "ui/PageControls.h"
#include "ui/ShowTaskMessage.h"

namespace kalvo::ui {

RequestDialog::RequestDialog(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(WindowFont());
    StatusBar1 = Named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    statusLabel_ = new QLabel(StatusBar1);
    StatusBar1->addWidget(statusLabel_, 1);
}

void RequestDialog::CompleteServices(OnlineDialogServices& services) {
    // Each service is filled only when it is empty, so services the caller already set are kept.
    if (!services.client) {
        services.client =
            online::MakeNetworkClient(online::kDialogReadTimeoutMs, online::kMaxAnswerBytes);
    }
    if (!services.showMessage) {
        services.showMessage = [](const QString& title, const QString& instruction,
                                  const QString& content, int buttons, int icon) {
            return ShowTaskMessage(title, instruction, content, buttons, icon);
        };
    }
    if (!services.showError) {
        services.showError = ShowGeneralError;
    }
}

void RequestDialog::SetStatus(const QString& text) {
    // The leading blank keeps the text off the bar's edge, and StatusText trims it again.
    // repaint(), unlike update(), paints at once.
    statusLabel_->setText(u' ' + text);
    statusLabel_->repaint();
}

QString RequestDialog::StatusText() const {
    return online::TrimControls(statusLabel_->text());
}

bool RequestDialog::FormCloseQuery() const {
    // Example: the status "Sending..." blocks closing, and "Sent." allows it.
    return !StatusText().contains(QStringLiteral("..."));
}

void RequestDialog::reject() {
    // Esc arrives here; if closing is refused, the dialog stays open and nothing else happens.
    if (FormCloseQuery()) {
        QDialog::reject();
    }
}

void RequestDialog::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery()) {
        QDialog::closeEvent(event);
    } else {
        // Ignoring the event keeps the window open.
        event->ignore();
    }
}

}  // namespace kalvo::ui
