#pragma once

// The progress window of the update component ("Web Update"): what the check is doing, the
// transfer's progress, Cancel while working and OK when finished. It is the component's
// UpdateProgressView: it asks the confirmation question (TAskConfirmationForm) and shows the
// failure messages. While shown for a check it keeps the other windows from input.

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "platform/EventSound.h"
#include "update/TMyWebUpdate.h"
#include "update/UpdateProgressView.h"

namespace kalvo::ui {

class TSimpleWebUpdateForm : public QDialog, public update::UpdateProgressView {
    Q_OBJECT

  public:
    // Becomes `component`'s progress window until either goes away. `owner` is the window the
    // form is centred over when no other window is active (the main window).
    TSimpleWebUpdateForm(update::TMyWebUpdate& component, QWidget* owner,
                         platform::EventSound& sound = platform::DefaultEventSound());
    ~TSimpleWebUpdateForm() override;

    // UpdateProgressView.
    void SetProductLine(const QString& text) override;
    void ShowProgress(const QString& text) override;
    void SetDescription(const QString& text) override;
    void HideProgress() override;
    void ShowTransfer(const update::TransferProgress& progress) override;
    update::ConfirmationAnswer AskConfirmation(const update::ConfirmationRequest& request) override;
    void ReportNoUpdate(const QString& text, bool sounds) override;
    void ShowError(const QString& text, bool sounds) override;

    // "&OK" (and Esc) when on, "&Cancel" when off.
    void SetFinishedMode(bool on);
    bool FinishedMode() const { return finishedMode_; }
    bool UserClosed() const { return userClosed_; }
    // OK in finished mode; otherwise cancels the running transfer.
    void Button1Click();

    QFrame* Panel1;
    QFrame* Panel2;
    QLabel* Image1;
    QLabel* lblName;
    QLabel* lblDesc;
    QProgressBar* ProgressBar1;
    QLabel* Image2;
    QLabel* lblInfo;
    QPushButton* Button1;

  signals:
    // The user pressed OK or closed the window in finished mode.
    void Closed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    // Centred over the active window, else the owner if it is visible, else the screen.
    void PlaceCentred();
    void SetInfo(const QString& text);

    QPointer<update::TMyWebUpdate> component_;
    QPointer<QWidget> owner_;
    platform::EventSound& sound_;
    bool finishedMode_ = false;
    bool userClosed_ = false;
    bool ownerDisabled_ = false;
};

}  // namespace kalvo::ui
