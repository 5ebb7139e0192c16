/*
 * Shows a finished benchmark's score with its submission lines and lets the user publish them,
 * with an optional name and e-mail address, through the score protocol. The constructor places
 * every control at fixed layout positions and loads the remembered name and address from the
 * settings. SetSubmission must run before the dialog is shown, because each non-spontaneous show
 * runs FormShow, which collapses the help part, turns publishing off and takes the window title's
 * id from Memo1. Ticking CheckBox1 enables the upload controls. A successful upload saves the name
 * and address and closes the dialog as Accepted; a failed one reports the error and leaves the
 * dialog open.
 */
#include "ui/TScoresForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>

#include "online/QueryEscaping.h"
#include "ui/GeneralError.h"
#include "ui/LayoutScale.h"
#include "ui/PageControls.h"
#include "ui/ShowTaskMessage.h"

namespace kalvo::ui {

namespace {

// Fixed client width in layout pixels; Px scales it when the size is set.
constexpr int kClientWidth = 281;
// The same limit, 32 characters, applies to both the name and the e-mail field.
constexpr int kFieldMaxLength = 32;
const QColor kNavy(0, 0, 128);
const QColor kLinkOrange(255, 128, 0);  // $000080FF
const QString kHelpCaption = QStringLiteral("<a href=\"#help\">&What is send?</a>");
const QString kSending = QStringLiteral("Sending data to servers...");

}  // namespace

TScoresForm::TScoresForm(platform::SettingsStore& settings, OnlineDialogServices services,
                         QWidget* parent)
    : RequestDialog(parent), settings_(settings), services_(std::move(services)) {
    setObjectName(QStringLiteral("ScoresForm"));
    CompleteServices(services_);

    Label1 = Named(new QLabel(QStringLiteral("Benchmark tests have been completed and the "
                                             "achieved Kalvo score is shown bellow:"),
                              this),
                   "Label1");
    Label1->setWordWrap(true);
    Place(Label1, 12, 8, 257, 28);
    ScorePanel = Named(new TPanel(this), "ScorePanel");
    Place(ScorePanel, 12, 40, 257, 37);
    CheckBox1 =
        Named(new QCheckBox(QStringLiteral("Publish my &Score to Online Results database:"), this),
              "CheckBox1");
    Place(CheckBox1, 12, 84, 265, 19);
    Label3 = Named(new QLabel(QStringLiteral("&Name:"), this), "Label3");
    Place(Label3, 28, 110, 40, 15);
    UserNameEdit = Named(new QLineEdit(this), "UserNameEdit");
    Place(UserNameEdit, 72, 107, 197, 21);
    Label4 = Named(new QLabel(QStringLiteral("&E-mail:"), this), "Label4");
    Place(Label4, 28, 135, 40, 15);
    UserMailEdit = Named(new QLineEdit(this), "UserMailEdit");
    Place(UserMailEdit, 72, 132, 197, 21);
    for (QLineEdit* edit : {UserNameEdit, UserMailEdit}) {
        edit->setMaxLength(kFieldMaxLength);
    }
    // Buddies let the &Name and &E-mail mnemonics move focus to the matching field.
    Label3->setBuddy(UserNameEdit);
    Label4->setBuddy(UserMailEdit);
    Label5 = Named(new QLabel(QStringLiteral("In order to manage your submissions at a later time, "
                                             "provide your name and a valid E-mail address. Both "
                                             "fields are optional and may be left blank."),
                              this),
                   "Label5");
    Label5->setWordWrap(true);
    Place(Label5, 12, 158, 257, 42);
    LinkLabel1 = Named(new TLinkLabel(this), "LinkLabel1");
    LinkLabel1->SetUnderlineLinks(false);
    LinkLabel1->SetLinkColor(kLinkOrange);
    LinkLabel1->move(Px(12), Px(212));
    UploadButton = Named(new QPushButton(QStringLiteral("&Publish"), this), "UploadButton");
    Place(UploadButton, 113, 206, 75, 25);
    CloseButton = Named(new QPushButton(QStringLiteral("OK"), this), "CloseButton");
    Place(CloseButton, 194, 206, 75, 25);

    // The part "What is send?" reveals, below the buttons.
    Label2 =
        Named(new QLabel(QStringLiteral("Information to be send to servers:"), this), "Label2");
    Place(Label2, 12, 241, 257, 15);
    Panel2 = Named(new TPanel(this), "Panel2");
    Place(Panel2, 12, 258, 257, 59);
    Memo1 = Named(new QPlainTextEdit(Panel2), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The memo is sized to Panel2's contents only here, so it does not follow any later change to
    // Panel2's size.
    Memo1->setGeometry(Panel2->contentsRect());
    CheckBox2 =
        Named(new QCheckBox(QStringLiteral("&Leave out Host name when submitting data."), this),
              "CheckBox2");
    Place(CheckBox2, 12, 322, 257, 15);

    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(LinkLabel1, &TLinkLabel::OnLinkClick, this,
            [this](const QString& uri) { LinkLabel1LinkClick(uri); });
    connect(UploadButton, &QPushButton::clicked, this,
            [this] { RunGuarded(services_, this, [this] { UploadButtonClick(); }); });
    // Close always rejects, whether its caption reads OK or Cancel, so only a successful upload
    // ends the dialog as Accepted.
    connect(CloseButton, &QPushButton::clicked, this, &TScoresForm::reject);

    // FormCreate.
    ScorePanel->SetFontSize(18);
    ScorePanel->SetFontColor(kNavy);
    // The settings are read only at construction; a missing key gives an invalid QVariant and
    // leaves the field as it is.
    const QVariant user = settings_.Value(QString::fromLatin1(platform::kUserKey));
    if (user.isValid()) {
        UserNameEdit->setText(user.toString());
    }
    const QVariant mail = settings_.Value(QString::fromLatin1(platform::kMailKey));
    if (mail.isValid()) {
        UserMailEdit->setText(mail.toString());
    }
    // The dialog starts collapsed, with the "What is send?" part below the window's edge.
    setFixedSize(Px(kClientWidth), CollapsedHeight());
}

TScoresForm::~TScoresForm() = default;

void TScoresForm::SetSubmission(const QStringList& lines, int score) {
    Memo1->setPlainText(lines.join(u'\n'));
    ShowScore(score);
}

void TScoresForm::ShowScore(int score) {
    ScorePanel->SetCaption(QStringLiteral("Score: ") + QString::number(score));
}

int TScoresForm::CollapsedHeight() const {
    // The bottom of a QRect is inclusive, hence the +1. At a scale where Px leaves values
    // unchanged, CloseButton spans y 206 to 230, so a 20-pixel bar gives 231 + 20 + 10 = 261.
    return CloseButton->geometry().bottom() + 1 + StatusBar1->sizeHint().height() + Px(10);
}

void TScoresForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int barHeight = StatusBar1->sizeHint().height();
    // Keeps the status bar across the full width at the bottom after every resize, including the
    // growth caused by the help link.
    StatusBar1->setGeometry(0, height() - barHeight, width(), barHeight);
}

void TScoresForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only shows requested by the application run the reset; a window-system re-show, for example
    // after the window is restored, keeps what the user has set.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TScoresForm::FormShow() {
    Panel2->hide();
    Label2->hide();
    CheckBox2->hide();
    // The host-name option is cleared on each show, so leaving the host out has to be chosen again
    // every time.
    CheckBox2->setChecked(false);
    setFixedSize(width(), CollapsedHeight());
    SetStatus({});
    QString id;
    // The last line that starts with "id=" wins; "id=42" gives the title "Benchmark Score #42",
    // and with no such line the title ends in a bare "#".
    for (const QString& line : Memo1->toPlainText().split(u'\n')) {
        if (line.startsWith(QStringLiteral("id="))) {
            id = line.mid(3);
        }
    }
    setWindowTitle(QStringLiteral("Benchmark Score #") + id);
    LinkLabel1->SetCaption(kHelpCaption);
    CheckBox1->setChecked(false);
    // setChecked does not emit clicked, so the handler is called directly to bring the controls in
    // line with the unticked box.
    CheckBox1Click();
    CloseButton->setFocus();
}

void TScoresForm::SetFieldEnabled(QLineEdit* edit, bool enabled) {
    edit->setEnabled(enabled);
    // The system's window colour when enabled, the button face when not.
    const QPalette system = QApplication::palette();
    QPalette palette = edit->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // The colour is set in all three colour groups, so the field keeps one look whether or not
        // the window has focus.
        palette.setColor(
            group, QPalette::Base,
            system.color(QPalette::Active, enabled ? QPalette::Base : QPalette::Button));
    }
    edit->setPalette(palette);
}

void TScoresForm::CheckBox1Click() {
    const bool checked = CheckBox1->isChecked();
    UploadButton->setEnabled(checked);
    // The default button follows the box: when it is ticked, Enter publishes; otherwise Enter
    // closes.
    UploadButton->setDefault(checked);
    CloseButton->setDefault(!checked);
    LinkLabel1->setEnabled(checked);
    Label3->setEnabled(checked);
    Label4->setEnabled(checked);
    SetFieldEnabled(UserNameEdit, checked);
    SetFieldEnabled(UserMailEdit, checked);
    CloseButton->setText(checked ? QStringLiteral("&Cancel") : QStringLiteral("OK"));
}

void TScoresForm::LinkLabel1LinkClick(const QString& target) {
    // Ignores other link targets and repeated clicks while the part is already showing; FormShow
    // hides the part again.
    if (target != u"#help" || !Panel2->isHidden()) {
        return;
    }
    // At a scale where Px leaves values unchanged, 59 + 15 + 15 + 20 = 109 pixels. The window
    // moves up by 54 (integer half) and grows by 109, so it grows around its centre.
    const int grow = Panel2->height() + Label2->height() + CheckBox2->height() + Px(20);
    move(x(), y() - grow / 2);
    setFixedSize(width(), height() + grow);
    Panel2->show();
    Label2->show();
    CheckBox2->show();
}

void TScoresForm::UploadButtonClick() {
    // Both buttons stay disabled while the upload runs inside this call, so the user can neither
    // click Publish again nor close the dialog.
    UploadButton->setEnabled(false);
    CloseButton->setEnabled(false);
    SetStatus(kSending);
    online::RequestOutcome outcome;
    // An exception from building the protocol or from the upload itself becomes a failed outcome
    // carrying its message, so the restore steps below always run.
    try {
        online::ScoreProtocol protocol(*services_.client, services_.endpoint(),
                                       services_.readProxy);
        outcome = protocol.UploadScore(UserNameEdit->text(), UserMailEdit->text(),
                                       Memo1->toPlainText().split(u'\n'), CheckBox2->isChecked());
    } catch (const std::exception& e) {
        outcome = {false, QString::fromUtf8(e.what())};
    }
    SetStatus({});
    UploadButton->setEnabled(true);
    CloseButton->setEnabled(true);
    CloseButton->setFocus();
    if (outcome.success) {
        try {
            // The name and address are remembered only after the upload succeeds.
            SaveIdentity();
        } catch (const std::exception& e) {
            // The score is published; only remembering the name failed. Say so and go on.
            services_.showError(this, QString::fromUtf8(e.what()));
        }
        services_.showMessage(
            QStringLiteral("Benchmark"), QStringLiteral("Upload completed!"),
            QStringLiteral("Benchmark Score was uploaded successfully to server."), tbOk,
            tiInformation);
        done(QDialog::Accepted);
        return;
    }
    // On failure the dialog stays open with the fields as typed, so the user can press Publish
    // again.
    services_.showMessage(QStringLiteral("Benchmark"), QStringLiteral("Upload failed!"),
                          QStringLiteral("Could not upload results to Kalvo Benchmark web site:"
                                         "\r\n\r\nThe error message is: ") +
                              outcome.error,
                          tbOk, tiError);
}

void TScoresForm::SaveIdentity() {
    // Both values are written even when empty, so an empty field replaces the remembered one.
    settings_.SetValue(QString::fromLatin1(platform::kUserKey), UserNameEdit->text());
    settings_.SetValue(QString::fromLatin1(platform::kMailKey), UserMailEdit->text());
}

}  // namespace kalvo::ui
