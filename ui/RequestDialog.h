#pragma once

// A dialog that sends one request to the score server at a time: a one-part status bar at its
// bottom shows the progress text, and while that text holds "..." (a request is under way) the
// dialog cannot be closed, neither by Esc nor by its close box.

#include <QDialog>
#include <QLabel>
#include <QStatusBar>

#include "ui/OnlineDialogServices.h"

namespace kalvo::ui {

class RequestDialog : public QDialog {
    Q_OBJECT

  public:
    // The status bar's text without leading and trailing blanks and control characters.
    QString StatusText() const;

    QStatusBar* StatusBar1;

  public slots:
    void reject() override;

  protected:
    // A fixed dialog with the window font.
    explicit RequestDialog(QWidget* parent);

    // Fills what `services` leaves empty: a Qt Network client with the dialogs' read time-out,
    // the task message and the general error report.
    static void CompleteServices(OnlineDialogServices& services);

    // One blank and `text`, repainted at once.
    void SetStatus(const QString& text);
    bool FormCloseQuery() const;
    void closeEvent(QCloseEvent* event) override;

  private:
    QLabel* statusLabel_;
};

}  // namespace kalvo::ui
