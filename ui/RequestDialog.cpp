#include "ui/RequestDialog.h"

#include <QCloseEvent>

#include "online/QueryEscaping.h"
#include "ui/PageControls.h"

namespace kalvo::ui {

RequestDialog::RequestDialog(QWidget* parent) : QDialog(parent) {
    StatusBar1 = Named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    statusLabel_ = new QLabel(StatusBar1);
    StatusBar1->addWidget(statusLabel_, 1);
}

void RequestDialog::SetStatus(const QString& text) {
    statusLabel_->setText(u' ' + text);
    statusLabel_->repaint();
}

QString RequestDialog::StatusText() const {
    return online::TrimControls(statusLabel_->text());
}

bool RequestDialog::FormCloseQuery() const {
    return !StatusText().contains(QStringLiteral("..."));
}

void RequestDialog::reject() {
    if (FormCloseQuery()) {
        QDialog::reject();
    }
}

void RequestDialog::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery()) {
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}

}  // namespace kalvo::ui
