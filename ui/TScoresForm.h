#pragma once

// The score upload dialog: shows a finished benchmark's score and publishes it to the online
// results with an optional name and e-mail address, remembered in the settings. The data lines
// it sends can be revealed ("What is send?"), and the computer's name left out.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

#include "platform/SettingsStore.h"
#include "ui/OnlineDialogServices.h"
#include "ui/RequestDialog.h"
#include "ui/TLinkLabel.h"
#include "ui/TPanel.h"

namespace kalvo::ui {

class TScoresForm : public RequestDialog {
    Q_OBJECT

  public:
    // Runs FormCreate: reads the remembered name and e-mail address from `settings`.
    TScoresForm(platform::SettingsStore& settings, OnlineDialogServices services,
                QWidget* parent = nullptr);
    ~TScoresForm() override;

    // Puts `lines` (the twelve submission lines) into the dialog and the score into its panel.
    void SetSubmission(const QStringList& lines, int score);
    void ShowScore(int score);

    QLabel* Label1;
    TPanel* ScorePanel;
    QCheckBox* CheckBox1;
    QLabel* Label3;
    QLineEdit* UserNameEdit;
    QLabel* Label4;
    QLineEdit* UserMailEdit;
    QLabel* Label5;
    TLinkLabel* LinkLabel1;
    QPushButton* UploadButton;
    QPushButton* CloseButton;
    QLabel* Label2;
    TPanel* Panel2;
    QPlainTextEdit* Memo1;
    QCheckBox* CheckBox2;

    // Handlers.
    void CheckBox1Click();
    void LinkLabel1LinkClick(const QString& target);
    void UploadButtonClick();
    void SaveIdentity();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void FormShow();
    void SetFieldEnabled(QLineEdit* edit, bool enabled);
    int CollapsedHeight() const;

    platform::SettingsStore& settings_;
    OnlineDialogServices services_;
};

}  // namespace kalvo::ui
