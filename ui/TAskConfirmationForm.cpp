/*
 * The update question is laid out at fixed 96-dpi positions scaled through Px: a header panel
 * holds the icon, the message and the hidden release notes, and below it sit the details arrow and
 * link, the two buttons, and the bevel and remember box. ShowConfirmation measures the message
 * after setting its text, moves the notes under it, and shifts everything below by the difference
 * through PlaceLower, growing or shrinking the window by the same amount. ToggleDetails adds or
 * removes the notes' height and the remember box's height, and Expanded tells the state by
 * comparing the window height with the collapsed one. A one-second timer counts down on the
 * install button and clicks it at zero; any toggle of the details stops it. SetOffered,
 * SetReleaseNotes and StartCountdown must come before ShowConfirmation, which reads their state
 * and then blocks in exec.
 */
#include "ui/TAskConfirmationForm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QUrl>

#include "ui/LayoutScale.h"
#include "ui/PageControls.h"

namespace kalvo::ui {

namespace {

// Layout of the collapsed dialog at 96 dpi.
constexpr int kClientWidth = 417;
// The collapsed window height in layout units; Expanded compares against it, scaled and adjusted
// by the message's height.
constexpr int kClientHeight = 125;
// The header panel's height before PlaceLower adds the message's shift.
constexpr int kPanelHeight = 78;
// Where the notes start under a message of four lines.
constexpr int kNotesTop = 69;
// The space between the message's bottom and the notes, and also between the notes and the
// controls below them when the notes show.
constexpr int kNotesGap = 6;
// What the remember box adds below the buttons.
constexpr int kRememberHeight = 31;

// $000080FF.
const QColor kLinkColor(0xFF, 0x80, 0x00);

// Gives "More &Details" while collapsed and "Less &Details" while expanded, always linking to
// "#details", which LinkLabelLinkClick turns into ToggleDetails.
QString DetailsCaption(bool expanded) {
    return QStringLiteral("<a href=#details>%1 &Details</a>")
        .arg(expanded ? QStringLiteral("Less") : QStringLiteral("More"));
}

// ShowConfirmation and ToggleDetails read these labels' heights after their captions are set, so
// word wrap decides how far the lower controls move.
TLinkLabel* MessageLabel(QWidget* parent, const char* name) {
    auto* label = new TLinkLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->SetWordWrap(true);
    label->SetLockWidth(true);
    label->SetLinkColor(kLinkColor);
    return label;
}

}  // namespace

TAskConfirmationForm::TAskConfirmationForm(QWidget* parent, platform::EventSound& sound)
    : QDialog(parent), sound_(sound) {
    setObjectName(QStringLiteral("AskConfirmationForm"));
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setFont(WindowFont());

    Panel1 = Named(HeaderPanel(this), "Panel1");
    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAutoFillBackground(true);
    // Panel2 is a one-pixel strip filled with the palette's Mid colour; PlaceLower keeps it on the
    // header panel's bottom edge as a dividing line.
    QPalette line = Panel2->palette();
    line.setColor(QPalette::Window, line.color(QPalette::Mid));
    Panel2->setPalette(line);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Place(Image1, 12, 11, 32, 32);
    Image1->setPixmap(QApplication::windowIcon().pixmap(Px(32)));

    LinkLabel1 = MessageLabel(Panel1, "LinkLabel1");
    Place(LinkLabel1, 56, 11, 349, 13);
    LinkLabel2 = MessageLabel(Panel1, "LinkLabel2");
    // The notes start at the position that fits a four-line message; ShowConfirmation moves them,
    // and they stay hidden until the details are expanded.
    Place(LinkLabel2, 56, kNotesTop, 349, 13);
    LinkLabel2->hide();

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setCursor(Qt::PointingHandCursor);
    // The arrow picture is a plain label, so its clicks come through eventFilter.
    Image2->installEventFilter(this);
    LinkLabel3 = new TLinkLabel(this);
    LinkLabel3->setObjectName(QStringLiteral("LinkLabel3"));
    LinkLabel3->SetUnderlineLinks(false);
    LinkLabel3->SetLinkColor(kLinkColor);

    Button2 = new QPushButton(QStringLiteral("&Install Update..."), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // As the default button, Enter accepts, and the countdown's automatic click also goes through
    // this button.
    Button2->setDefault(true);
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    Button1 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->hide();
    CheckBox1 =
        new QCheckBox(QStringLiteral("&Remember my choice and don't ask me again, please."), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One tick per second; countdown_ counts these ticks.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TAskConfirmationForm::Timer1Timer);

    // All three labels share one handler, which decides by the link's address.
    for (TLinkLabel* label : {LinkLabel1, LinkLabel2, LinkLabel3}) {
        connect(label, &TLinkLabel::OnLinkClick, this,
                [this](const QString& uri) { LinkLabelLinkClick(uri); });
    }

    // installCaption_ is the button text without "...", so a countdown tick shows, for example,
    // "&Install Update (5)", and StopCountdown restores "&Install Update".
    installCaption_ = Button2->text();
    installCaption_.remove(installCaption_.indexOf(QStringLiteral("...")), 3);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_ArrowDown).pixmap(Px(16)));
    // The dialog starts collapsed: down arrow, "More Details", collapsed height and no shift.
    SetDetailsText(false);
    setFixedWidth(Px(kClientWidth));
    SetClientHeight(Px(kClientHeight));
    PlaceLower(0);
}

// shift_ keeps the current shift so that ToggleDetails can add or remove the notes' height
// relative to it. The layout positions are scaled by Px first and the shift is added afterwards,
// because the shift is already in device pixels.
void TAskConfirmationForm::PlaceLower(int shift) {
    shift_ = shift;
    Panel1->setGeometry(0, 0, Px(kClientWidth), Px(kPanelHeight) + shift);
    Panel2->setGeometry(0, Panel1->height() - 1, Panel1->width(), 1);
    const auto lower = [shift](QWidget* widget, int left, int top, int width, int height) {
        widget->setGeometry(Px(left), Px(top) + shift, Px(width), Px(height));
    };
    lower(Image2, 12, 93, 16, 16);
    lower(Button2, 188, 89, 133, 25);
    lower(Button1, 328, 89, 77, 25);
    lower(Bevel1, 0, 123, kClientWidth, 4);
    lower(CheckBox1, 12, 132, 393, 17);
    // The details link is only moved; its size is not set here.
    LinkLabel3->move(Px(32), Px(94) + shift);
}

void TAskConfirmationForm::SetClientHeight(int height) {
    setFixedHeight(height);
}

void TAskConfirmationForm::SetDetailsText(bool expanded) {
    LinkLabel3->SetCaption(DetailsCaption(expanded));
}

// The countdown is set even when `on` is false. For example, 10500 ms gives 10 seconds and 300 ms
// gives max(1, 0) = 1.
void TAskConfirmationForm::StartCountdown(bool on, int delayMs) {
    Timer1->stop();
    if (on) {
        Timer1->start();
    }
    countdown_ = std::max(1, delayMs / 1000);
}

// Empty notes leave the caption empty, which ShowConfirmation and ToggleDetails take to mean there
// are no notes.
void TAskConfirmationForm::SetReleaseNotes(const QString& notes) {
    LinkLabel2->SetCaption(notes.isEmpty() ? QString()
                                           : QStringLiteral("<b>Release Notes</b> - ") + notes);
}

int TAskConfirmationForm::ShowConfirmation(const QString& caption, const QString& text,
                                           bool sounds) {
    if (sounds) {
        sound_.PlaySystemSound(platform::SystemSound::Question);
    }
    setWindowTitle(caption);
    LinkLabel1->SetCaption(text);
    // With layout units equal to pixels and the message at y 11, a 52-pixel message gives 11 + 52
    // + 6 = 69, a delta of 0, while a 13-pixel message gives 30, a delta of −39, so the window
    // becomes 39 pixels shorter.
    const int notesTop = LinkLabel1->y() + LinkLabel1->height() + Px(kNotesGap);
    LinkLabel2->move(LinkLabel2->x(), notesTop);
    // The message area follows the message's height; everything below moves with it.
    collapsedHeightDelta_ = notesTop - Px(kNotesTop);
    if (collapsedHeightDelta_ != 0) {
        PlaceLower(collapsedHeightDelta_);
        SetClientHeight(height() + collapsedHeightDelta_);
    }
    // The arrow and the details link appear only when expanding has something to show: the offered
    // remember box or non-empty notes.
    const bool details = offered_ || !LinkLabel2->Caption().isEmpty();
    Image2->setVisible(details);
    LinkLabel3->setVisible(details);
    // This blocks until the dialog closes. Accepting, whether by the button or by the countdown's
    // click, gives kInstall; anything else gives kCancel.
    return exec() == QDialog::Accepted ? kInstall : kCancel;
}

// The collapsed height includes the message's delta, so any other height means the details are
// open.
bool TAskConfirmationForm::Expanded() const {
    return height() != Px(kClientHeight) + collapsedHeightDelta_;
}

// The count drops before it is shown. Starting from 3, the button shows (2), (1) and (0), and the
// click comes on the third tick.
void TAskConfirmationForm::Timer1Timer() {
    --countdown_;
    Button2->setText(QStringLiteral("%1 (%2)").arg(installCaption_).arg(countdown_));
    if (countdown_ <= 0) {
        Timer1->stop();
        Button2->click();
    }
}

// Collapsing undoes the expansion's steps in reverse order, so shift_ and the height return to
// their collapsed values.
void TAskConfirmationForm::ToggleDetails() {
    const bool hasNotes = !LinkLabel2->Caption().isEmpty();
    const int notesHeight = LinkLabel2->height() + Px(kNotesGap);
    if (!Expanded()) {
        Image2->setPixmap(style()->standardIcon(QStyle::SP_ArrowUp).pixmap(Px(16)));
        if (offered_) {
            SetClientHeight(height() + Px(kRememberHeight));
            Bevel1->show();
            CheckBox1->show();
        }
        if (hasNotes) {
            // The notes push the lower controls down by their own height plus the gap.
            PlaceLower(shift_ + notesHeight);
            SetClientHeight(height() + notesHeight);
            LinkLabel2->show();
        }
        SetDetailsText(true);
    } else {
        if (hasNotes) {
            LinkLabel2->hide();
            PlaceLower(shift_ - notesHeight);
            SetClientHeight(height() - notesHeight);
        }
        if (offered_) {
            Bevel1->hide();
            CheckBox1->hide();
            SetClientHeight(height() - Px(kRememberHeight));
        }
        Image2->setPixmap(style()->standardIcon(QStyle::SP_ArrowDown).pixmap(Px(16)));
        SetDetailsText(false);
    }
    // Opening or closing the details stops the countdown either way.
    StopCountdown();
}

void TAskConfirmationForm::StopCountdown() {
    // Looking at the details cancels the automatic acceptance for good.
    if (Timer1->isActive()) {
        Timer1->stop();
        // This takes the "(n)" suffix off the install button.
        Button2->setText(installCaption_);
    }
}

// The prefix test lets only candidates through, and the exact scheme test then decides. For
// example, "httpx:..." passes the first test but is dropped by the second.
void TAskConfirmationForm::LinkLabelLinkClick(const QString& uri) {
    if (uri.left(4).compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0) {
        // Notes come from the update server: only web addresses go to the desktop.
        const QUrl url(uri);
        if (url.scheme() == u"http" || url.scheme() == u"https") {
            QDesktopServices::openUrl(url);
        }
    } else if (uri.compare(QStringLiteral("#details"), Qt::CaseInsensitive) == 0) {
        ToggleDetails();
    }
}

// A left-button release on the arrow picture toggles the details and is consumed; all other events
// go on as usual.
bool TAskConfirmationForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image2 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ToggleDetails();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAskConfirmationForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The dialog is centred in the primary screen's available area on every showing, and then
        // the install button takes the focus.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    Button2->setFocus();
}

}  // namespace kalvo::ui
