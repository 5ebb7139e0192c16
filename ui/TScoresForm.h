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
#include "ui/TLinkLabel.h"
#include "ui/TPanel.h"

namespace kalvo::ui {

class TScoresForm : public QDialog {
    Q_OBJECT

  public:
    // Runs FormCreate: reads the remembered name and e-mail address from `settings`.
    TScoresForm(platform::SettingsStore& settings, OnlineDialogServices services,
                QWidget* parent = nullptr);
    ~TScoresForm() override;

    // Puts `lines` (the twelve submission lines) into the dialog and the score into its panel.
    void SetSubmission(const QStringList& lines, int score);
    void ShowScore(int score);

    QString StatusText() const;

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
    QStatusBar* StatusBar1;

    // Handlers.
    void CheckBox1Click();
    void LinkLabel1LinkClick(const QString& target);
    void UploadButtonClick();
    void SaveIdentity();

  public slots:
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void FormShow();
    bool FormCloseQuery() const;
    void SetStatus(const QString& text);
    void SetFieldEnabled(QLineEdit* edit, bool enabled);
    int CollapsedHeight() const;

    platform::SettingsStore& settings_;
    OnlineDialogServices services_;
    QLabel* statusLabel_;
};

}  // namespace kalvo::ui
