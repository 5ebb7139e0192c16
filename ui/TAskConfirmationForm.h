#pragma once

// The question "Would you like to download and install this update now?" of the update check:
// the new version, its size and a link to the announcement, details with the release notes and
// a remember-my-choice box, and an automatic acceptance after a countdown that looking at the
// details cancels. A new dialog is made for every question.

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "platform/EventSound.h"
#include "ui/TLinkLabel.h"

namespace kalvo::ui {

class TAskConfirmationForm : public QDialog {
    Q_OBJECT

  public:
    // ShowConfirmation's results.
    static constexpr int kInstall = 1;
    static constexpr int kCancel = 2;

    explicit TAskConfirmationForm(QWidget* parent = nullptr,
                                  platform::EventSound& sound = platform::DefaultEventSound());

    // Steps before showing: the remember box, whether the details offer it, the countdown and
    // the release notes (mark-up; empty for none).
    void SetRemember(bool checked) { CheckBox1->setChecked(checked); }
    void SetOffered(bool offered) { offered_ = offered; }
    bool Offered() const { return offered_; }
    // Runs the countdown when `on`: delay / 1000 seconds, at least 1.
    void StartCountdown(bool on, int delayMs);
    void SetReleaseNotes(const QString& notes);

    // Shows the dialog modally with `caption` and the mark-up `text`; kInstall or kCancel.
    int ShowConfirmation(const QString& caption, const QString& text, bool sounds);

    // The remember box was checked and shown when the dialog closed.
    bool Remember() const { return CheckBox1->isChecked() && !CheckBox1->isHidden(); }
    bool Expanded() const;
    int Countdown() const { return countdown_; }
    int CollapsedHeightDelta() const { return collapsedHeightDelta_; }

    // One second of the countdown.
    void Timer1Timer();
    // Shows or hides the details (the picture's click and the link "#details").
    void ToggleDetails();
    void LinkLabelLinkClick(const QString& uri);

    QFrame* Panel1;
    QFrame* Panel2;
    QLabel* Image1;
    TLinkLabel* LinkLabel1;
    TLinkLabel* LinkLabel2;
    QLabel* Image2;
    TLinkLabel* LinkLabel3;
    QPushButton* Button2;
    QPushButton* Button1;
    QFrame* Bevel1;
    QCheckBox* CheckBox1;
    QTimer* Timer1;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Places the controls below the message area `shift` pixels lower than in the layout.
    void PlaceLower(int shift);
    void SetClientHeight(int height);
    void SetDetailsText(bool expanded);
    void StopCountdown();

    platform::EventSound& sound_;
    QString installCaption_;
    int collapsedHeightDelta_ = 0;
    int countdown_ = 0;
    bool offered_ = false;
    int shift_ = 0;  // how far the controls under the message area moved down
};

}  // namespace kalvo::ui
