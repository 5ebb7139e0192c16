#pragma once

// The delete dialog: asks for the delete password the score database e-mailed to the submitter
// and deletes the result at TargetUrl; a link asks the database to e-mail a new password.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "platform/EventSound.h"
#include "ui/TLinkLabel.h"
#include "ui/TPanel.h"
#include "ui/TScoresForm.h"

namespace kalvo::ui {

class TDeleteForm : public RequestDialog {
    Q_OBJECT

  public:
    // Passwords this short are refused before anything is sent.
    static constexpr qsizetype kMinPasswordLength = 31;

    // Runs FormCreate. `sound` plays the asterisk sound of each showing (the desktop's when
    // null).
    explicit TDeleteForm(OnlineDialogServices services, platform::EventSound* sound = nullptr,
                         QWidget* parent = nullptr);
    ~TDeleteForm() override;

    // The item page URL of the result to delete; set before each showing.
    QString TargetUrl;

    TPanel* Panel1;
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;
    TLinkLabel* LinkLabel1;
    QPushButton* DeleteButton;
    QPushButton* CloseButton;

    // Handlers.
    void Edit1Change();
    void DeleteButtonClick();
    void LinkLabel1LinkClick(const QString& target);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormShow();
    // Runs one request with the buttons disabled and `status` shown; afterwards the buttons
    // are back as the password allows.
    online::RequestOutcome Request(
        const QString& status,
        const std::function<online::RequestOutcome(online::ScoreProtocol&)>& exchange);

    OnlineDialogServices services_;
    platform::EventSound* sound_;
    bool requesting_ = false;
};

}  // namespace kalvo::ui
