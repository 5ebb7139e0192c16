/*
 * The delete dialog builds a fixed layout with an amber header, a masked password field and a
 * request link, then sends both of its network actions through Request. Request disables the
 * buttons, shows a status text, creates a ScoreProtocol from the dialog's services for one
 * exchange and turns any std::exception into a failed outcome. DeleteButtonClick checks the
 * trimmed password's length before sending and closes with Accepted on success; the "#sendpass"
 * link asks for a new password and closes with Rejected on success. On failure a message shows the
 * outcome's error and the dialog stays open. Each programmatic showing clears the password and the
 * status and plays the information sound.
 */
#include "ui/TDeleteForm.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QStyle>

#include "online/QueryEscaping.h"
#include "ui/GeneralError.h"
#include "ui/LayoutScale.h"
#include "ui/PageControls.h"
#include "ui/ShowTaskMessage.h"

namespace kalvo::ui {

namespace {

const QColor kAmber(0xF7, 0xBC, 0x1C);  // $001CBCF7
const QColor kLinkOrange(255, 128, 0);  // $000080FF
// The "#sendpass" link in this text is the only target LinkLabel1LinkClick acts on.
const QString kRequestCaption = QStringLiteral(
    "Your delete password is already sent to the e-mail address you've provided on score "
    "submission stage. However, you can <a href=\"#sendpass\">&Request</a> a new e-mail message "
    "to be send.");
// This puts an empty line between a failure message and the error text that follows it.
const QString kBreak = QStringLiteral("\r\n\r\nThe error message is: ");

}  // namespace

TDeleteForm::TDeleteForm(OnlineDialogServices services, platform::EventSound* sound,
                         QWidget* parent)
    : RequestDialog(parent), services_(std::move(services)), sound_(sound) {
    setObjectName(QStringLiteral("DeleteForm"));
    setWindowTitle(QStringLiteral("Delete"));
    CompleteServices(services_);

    Panel1 = Named(new TPanel(this, TPanel::Bevel::bvNone), "Panel1");
    Place(Panel1, 0, 0, 342, 41);
    Image1 = Named(new QLabel(Panel1), "Image1");
    Place(Image1, 8, 4, 32, 32);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(Px(32)));
    Label1 = Named(new QLabel(QStringLiteral("Confirm the Delete Operation?"), Panel1), "Label1");
    Place(Label1, 48, 11, 286, 20);
    Label2 = Named(new QLabel(QStringLiteral("Enter &Password:"), this), "Label2");
    Place(Label2, 30, 52, 281, 15);
    Edit1 = Named(new QLineEdit(this), "Edit1");
    Place(Edit1, 30, 69, 281, 21);
    // The password is a secret: it is not shown on the screen.
    Edit1->setEchoMode(QLineEdit::Password);
    Label2->setBuddy(Edit1);
    LinkLabel1 = Named(new TLinkLabel(this), "LinkLabel1");
    LinkLabel1->SetWordWrap(true);
    LinkLabel1->SetAutoSize(false);
    LinkLabel1->SetUnderlineLinks(false);
    LinkLabel1->SetLinkColor(kLinkOrange);
    Place(LinkLabel1, 30, 98, 281, 45);
    LinkLabel1->SetCaption(kRequestCaption);
    DeleteButton = Named(new QPushButton(QStringLiteral("&Delete"), this), "DeleteButton");
    Place(DeleteButton, 155, 150, 75, 25);
    CloseButton = Named(new QPushButton(QStringLiteral("&Cancel"), this), "CloseButton");
    Place(CloseButton, 236, 150, 75, 25);
    // The status bar is placed only after the fixed size is set, because it is anchored to the
    // final height.
    setFixedSize(Px(342), Px(205));
    const int barHeight = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, height() - barHeight, width(), barHeight);

    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(DeleteButton, &QPushButton::clicked, this,
            [this] { RunGuarded(services_, this, [this] { DeleteButtonClick(); }); });
    connect(LinkLabel1, &TLinkLabel::OnLinkClick, this, [this](const QString& uri) {
        // The inner lambda runs within this call, so capturing uri by reference is enough.
        RunGuarded(services_, this, [&] { LinkLabel1LinkClick(uri); });
    });
    connect(CloseButton, &QPushButton::clicked, this, &TDeleteForm::reject);

    // FormCreate.
    Panel1->SetColor(kAmber);
    QFont big = Label1->font();
    big.setPointSizeF(11);
    Label1->setFont(big);
}

TDeleteForm::~TDeleteForm() = default;

void TDeleteForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; only programmatic showings reset the form.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TDeleteForm::FormShow() {
    (sound_ != nullptr ? *sound_ : platform::DefaultEventSound())
        .PlaySystemSound(platform::SystemSound::Information);
    Edit1->clear();
    Edit1->setFocus();
    // Called after the field is cleared, this leaves Delete disabled until a password is typed.
    Edit1Change();
    SetStatus({});
}

// Delete is enabled, and becomes the default button, only while the text left after TrimControls
// is non-empty; a field holding only such removed characters keeps it off.
void TDeleteForm::Edit1Change() {
    const bool filled = !online::TrimControls(Edit1->text()).isEmpty();
    DeleteButton->setEnabled(filled);
    DeleteButton->setDefault(filled);
}

online::RequestOutcome TDeleteForm::Request(
    const QString& status,
    const std::function<online::RequestOutcome(online::ScoreProtocol&)>& exchange) {
    // requesting_ lets LinkLabel1LinkClick ignore the link while an exchange is running.
    requesting_ = true;
    DeleteButton->setEnabled(false);
    CloseButton->setEnabled(false);
    SetStatus(status);
    online::RequestOutcome outcome;
    try {
        online::ScoreProtocol protocol(*services_.client, services_.endpoint(),
                                       services_.readProxy);
        // The protocol object exists only for this one exchange, built from the services as they
        // are now.
        outcome = exchange(protocol);
    } catch (const std::exception& e) {
        // A thrown error becomes a failed outcome carrying the exception's text, so the caller
        // reports it like a server failure.
        outcome = {false, QString::fromUtf8(e.what())};
    }
    SetStatus({});
    // Delete returns according to the password rather than simply being re-enabled.
    Edit1Change();
    CloseButton->setEnabled(true);
    CloseButton->setFocus();
    requesting_ = false;
    return outcome;
}

void TDeleteForm::DeleteButtonClick() {
    const QString password = online::TrimControls(Edit1->text());
    // The length is measured after trimming; a password that is too short is refused here and
    // nothing is sent.
    if (password.size() < kMinPasswordLength) {
        services_.showError(this, QStringLiteral("The provided password is too short."));
        return;
    }
    const online::RequestOutcome outcome = Request(
        QStringLiteral("Deleting data from servers..."), [&](online::ScoreProtocol& protocol) {
            return protocol.DeleteSubmission(TargetUrl, password);
        });
    if (outcome.success) {
        // Accepted tells the caller that the result at TargetUrl was deleted.
        done(QDialog::Accepted);
        return;
    }
    services_.showMessage(
        QStringLiteral("Delete"), QStringLiteral("Delete Failed!"),
        QStringLiteral("Delete operation could not be completed:") + kBreak + outcome.error, tbOk,
        tiError);
}

void TDeleteForm::LinkLabel1LinkClick(const QString& target) {
    // The link stays clickable during a request; the client takes one request at a time.
    if (target != u"#sendpass" || requesting_) {
        return;
    }
    const online::RequestOutcome outcome = Request(
        QStringLiteral("Sending request to servers..."),
        [&](online::ScoreProtocol& protocol) { return protocol.RequestDeletePassword(TargetUrl); });
    if (outcome.success) {
        services_.showMessage(QStringLiteral("Request"), QStringLiteral("Sending completed!"),
                              QStringLiteral("Delete password e-mail message sent successfuly."),
                              tbOk, tiInformation);
        // A sent e-mail deletes nothing, so the dialog closes as Rejected.
        done(QDialog::Rejected);
        return;
    }
    services_.showMessage(
        QStringLiteral("Request"), QStringLiteral("Sending Failed!"),
        QStringLiteral("Sending e-mail operation could not be completed:") + kBreak + outcome.error,
        tbOk, tiError);
}

}  // namespace kalvo::ui
