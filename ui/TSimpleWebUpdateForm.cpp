/*
 * Progress window that the update component drives through the UpdateProgressView interface. The
 * constructor builds a header with the icon, product name, description and progress bar, and a
 * footer with the transfer icon, info text and one button. It then registers the window as the
 * component's view; the destructor clears that registration only if it is still this window.
 * finishedMode_ decides what Button1, Esc and closing do: while working they cancel the transfer
 * or are refused. Once finished they set userClosed_ and emit Closed, which ends the local event
 * loop in ReportNoUpdate.
 */
#include "ui/TSimpleWebUpdateForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QScreen>
#include <QStyle>
#include <limits>

#include "ui/LayoutScale.h"
#include "ui/PageControls.h"
#include "ui/ShowTaskMessage.h"
#include "ui/TAskConfirmationForm.h"

namespace kalvo::ui {

namespace {

constexpr int kClientWidth = 294;
constexpr int kClientHeight = 155;

// The message box of a failure plays the check's own sound, or none.
class SilentSound final : public platform::EventSound {
  public:
    // Both sounds do nothing.
    void PlaySystemSound(platform::SystemSound) override {}
    void PlayWaveFile(const QString&) override {}
};

QLabel* Label(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Plain text, so names and messages from the update are never read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

TSimpleWebUpdateForm::TSimpleWebUpdateForm(update::TMyWebUpdate& component, QWidget* owner,
                                           platform::EventSound& sound)
    : QDialog(owner), component_(&component), owner_(owner), sound_(sound) {
    setObjectName(QStringLiteral("SimpleWebUpdateForm"));
    setWindowTitle(QStringLiteral("Web Update"));
    setFont(WindowFont());
    setFixedSize(Px(kClientWidth), Px(kClientHeight));
    // While it shows a check no other window takes input.
    setWindowModality(Qt::ApplicationModal);

    Panel1 = Named(HeaderPanel(this), "Panel1");
    Place(Panel1, 0, 0, kClientWidth, 108);
    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAutoFillBackground(true);
    QPalette line = Panel2->palette();
    line.setColor(QPalette::Window, line.color(QPalette::Mid));
    Panel2->setPalette(line);
    // Panel2 is a one-pixel line in the palette's Mid colour along the bottom edge of the header.
    Panel2->setGeometry(0, Panel1->height() - 1, Panel1->width(), 1);

    Image1 = Label(Panel1, "Image1");
    Place(Image1, 12, 12, 32, 32);
    Image1->setPixmap(QApplication::windowIcon().pixmap(Px(32)));
    lblName = Label(Panel1, "lblName");
    Place(lblName, 56, 20, 225, 37);
    lblName->setWordWrap(true);
    lblName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDesc = Label(Panel1, "lblDesc");
    Place(lblDesc, 12, 58, 269, 15);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    Place(ProgressBar1, 12, 76, 269, 17);

    Image2 = Label(this, "Image2");
    Place(Image2, 12, 122, 16, 16);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_ArrowDown).pixmap(Px(16)));
    Image2->hide();
    lblInfo = Label(this, "lblInfo");
    Place(lblInfo, 12, 123, 180, 15);
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Place(Button1, 204, 119, 77, 25);
    connect(Button1, &QPushButton::clicked, this, &TSimpleWebUpdateForm::Button1Click);
    // Starts in working mode with a "&Cancel" button.
    SetFinishedMode(false);

    // Registration comes last, once every widget the component may update exists.
    component.SetProgressView(this);
}

TSimpleWebUpdateForm::~TSimpleWebUpdateForm() {
    // component_ is a QPointer, so it is null once the component has been deleted; the view is
    // cleared only if it still points here.
    if (component_ && component_->ProgressView() == this) {
        component_->SetProgressView(nullptr);
    }
}

void TSimpleWebUpdateForm::SetProductLine(const QString& text) {
    lblName->setText(text);
    // A name that needs two lines starts higher.
    const int top = lblName->fontMetrics().horizontalAdvance(text) > lblName->width() ? 16 : 20;
    lblName->move(lblName->x(), Px(top));
}

void TSimpleWebUpdateForm::ShowProgress(const QString& text) {
    // A window that is already showing is left untouched, so a second call does not reset the bar
    // or the texts.
    if (!isHidden()) {
        return;
    }
    SetFinishedMode(false);
    ProgressBar1->setValue(0);
    SetInfo(QString());
    lblDesc->setText(text);
    PlaceCentred();
    show();
    repaint();
    // Records that this call showed the window, so that HideProgress knows to reactivate the
    // owner.
    ownerDisabled_ = true;
}

void TSimpleWebUpdateForm::SetDescription(const QString& text) {
    if (isHidden()) {
        return;
    }
    lblDesc->setText(text);
    lblDesc->repaint();
}

void TSimpleWebUpdateForm::HideProgress() {
    // The flag is read and cleared first, so a second HideProgress does not reactivate the owner
    // again.
    const bool ownerWasDisabled = ownerDisabled_;
    ownerDisabled_ = false;
    if (!isHidden()) {
        hide();
    }
    if (ownerWasDisabled && owner_ && owner_->isVisible()) {
        owner_->activateWindow();
    }
}

void TSimpleWebUpdateForm::ShowTransfer(const update::TransferProgress& progress) {
    // The bar counts in int: very large transfers count in larger steps.
    qint64 maximum = progress.Maximum();
    qint64 position = progress.Position();
    // For example, a maximum of 5,000,000,000 exceeds 2,147,483,647 and is divided once to
    // 4,882,812; the position is divided in step, which keeps the bar's ratio.
    while (maximum > std::numeric_limits<int>::max()) {
        maximum /= 1024;
        position /= 1024;
    }
    // A maximum of at least 1 gives an empty bar for an unknown size, instead of the busy
    // indicator that QProgressBar shows when minimum and maximum are both 0.
    ProgressBar1->setMaximum(static_cast<int>(std::max<qint64>(maximum, 1)));
    ProgressBar1->setValue(static_cast<int>(maximum == 0 ? 0 : position));
    Image2->setVisible(progress.Active());
    SetInfo(progress.Info());
}

void TSimpleWebUpdateForm::SetInfo(const QString& text) {
    // The text moves right by 16 + 6 layout pixels when the transfer icon is visible, so Image2's
    // visibility must be set before this call, as ShowTransfer does.
    const int left = Image2->isHidden() ? 12 : 12 + 16 + 6;
    lblInfo->move(Px(left), lblInfo->y());
    lblInfo->setText(text);
    lblInfo->repaint();
}

update::ConfirmationAnswer TSimpleWebUpdateForm::AskConfirmation(
    const update::ConfirmationRequest& request) {
    // A hidden window is not used as the parent, so the question does not appear over an invisible
    // window.
    TAskConfirmationForm dialog(isHidden() ? owner_.data() : this, sound_);
    dialog.SetRemember(request.dontAskAgain);
    dialog.SetOffered(request.offered && !dialog.Remember());
    dialog.StartCountdown(request.autoContinue, request.autoDelay);
    dialog.SetReleaseNotes(request.notes);
    const int result = dialog.ShowConfirmation(request.caption, request.message, request.sounds);
    // Installation is chosen only for kInstall; any other result means no.
    return {result == TAskConfirmationForm::kInstall, dialog.Remember()};
}

void TSimpleWebUpdateForm::ReportNoUpdate(const QString& text, bool sounds) {
    // The window may have been closed meanwhile, or hidden before a missing index was known:
    // it comes back for the answer and goes again after it.
    const bool shownHere = isHidden();
    if (shownHere) {
        ShowProgress(text);
    } else {
        SetDescription(text);
    }
    if (sounds) {
        sound_.PlaySystemSound(platform::SystemSound::Information);
    }
    SetFinishedMode(true);
    QEventLoop wait;
    // OK, Esc or an allowed close emits Closed, which ends the wait.
    connect(this, &TSimpleWebUpdateForm::Closed, &wait, &QEventLoop::quit);
    // Ending the application ends this loop as well.
    if (!userClosed_ && !isHidden()) {
        wait.exec();
    }
    // The window is hidden again only if this call was the one that showed it.
    if (shownHere) {
        HideProgress();
    }
}

void TSimpleWebUpdateForm::ShowError(const QString& text, bool sounds) {
    if (sounds) {
        sound_.PlaySystemSound(platform::SystemSound::Information);
    }
    // The message box gets a silent sound object, so at most the one sound above plays.
    SilentSound silent;
    ShowTaskMessage(silent, QStringLiteral("Error"), QString(), text, tbOk, tiError);
}

void TSimpleWebUpdateForm::SetFinishedMode(bool on) {
    finishedMode_ = on;
    // Every change of mode clears userClosed_.
    userClosed_ = false;
    Button1->setText(on ? QStringLiteral("&OK") : QStringLiteral("&Cancel"));
    // As the default button in finished mode, Enter acts as OK.
    Button1->setDefault(on);
}

void TSimpleWebUpdateForm::Button1Click() {
    if (finishedMode_) {
        userClosed_ = true;
        emit Closed();
    } else if (component_) {
        // While working, the button cancels; it does nothing if the component is gone.
        component_->Cancel();
    }
}

void TSimpleWebUpdateForm::closeEvent(QCloseEvent* event) {
    // A transfer is ended with Cancel, not by closing its window.
    if (!Image2->isHidden()) {
        event->ignore();
        return;
    }
    // An allowed close hides the window; a check that goes on works without it.
    event->accept();
    if (finishedMode_) {
        userClosed_ = true;
        emit Closed();
    }
}

void TSimpleWebUpdateForm::reject() {
    // Esc stands for OK once the check is finished, and for nothing while it works.
    if (finishedMode_) {
        Button1Click();
    }
}

void TSimpleWebUpdateForm::PlaceCentred() {
    QWidget* over = QApplication::activeWindow();
    if (over == this) {
        over = nullptr;
    }
    if (over == nullptr && owner_ && owner_->isVisible()) {
        over = owner_;
    }
    QRect area;
    if (over != nullptr) {
        area = over->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    } else {
        return;
    }
    // For example, an 800 by 600 area at (100, 50) and a 294 by 155 window give the position (353,
    // 272).
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

}  // namespace kalvo::ui
