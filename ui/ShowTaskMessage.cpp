/*
 * Turns numeric button flags and icon codes into a QMessageBox, shows it modally on the GUI thread
 * and maps the button that closed it back to a TaskResult. The instruction and content are
 * HTML-escaped into rich text, so they appear exactly as written. An event filter turns closing
 * through the window's close box into Cancel. The icon's system sound plays just before the box
 * opens.
 */
#include "ui/ShowTaskMessage.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QThread>
#include <optional>

namespace kalvo::ui {

namespace {

// Each text is cut to this many characters.
constexpr qsizetype kMaxTextLength = 1024;

struct IconKind {
    int code;
    QMessageBox::Icon icon;
    platform::SystemSound sound;
};

// Several codes share one kind; a code found in none of these rows shows no icon and plays no
// sound.
const IconKind kIconKinds[] = {
    // code   icon                       sound
    {65535, QMessageBox::Warning, platform::SystemSound::Warning},
    {65530, QMessageBox::Warning, platform::SystemSound::Warning},
    {65534, QMessageBox::Critical, platform::SystemSound::Error},
    {65529, QMessageBox::Critical, platform::SystemSound::Error},
    {65533, QMessageBox::Information, platform::SystemSound::Information},
    {65528, QMessageBox::Information, platform::SystemSound::Information},
    {106, QMessageBox::Information, platform::SystemSound::Information},
    {99, QMessageBox::Question, platform::SystemSound::Question},
    {54, QMessageBox::Question, platform::SystemSound::Question},
    {104, QMessageBox::Question, platform::SystemSound::Question},
};

struct ButtonMapping {
    int flag;
    QMessageBox::StandardButton button;
    int result;
};

// Each flag found in `buttons` adds its standard button, and a click on that button gives back its
// result.
const ButtonMapping kButtons[] = {
    // flag     button                   result
    {tbOk, QMessageBox::Ok, trOk},          {tbYes, QMessageBox::Yes, trYes},
    {tbNo, QMessageBox::No, trNo},          {tbCancel, QMessageBox::Cancel, trCancel},
    {tbRetry, QMessageBox::Retry, trRetry}, {tbClose, QMessageBox::Close, trClose},
};

std::optional<IconKind> KindOf(int icon) {
    for (const IconKind& kind : kIconKinds) {
        if (kind.code == icon) {
            return kind;
        }
    }
    return std::nullopt;
}

// The texts are shown as written: the instruction in large bold type, the content with its
// line breaks, neither read as mark-up.
QString InstructionHtml(const QString& instruction) {
    // The text is cut before escaping, so the limit counts the caller's characters and the cut
    // cannot split an escaped entity.
    return QStringLiteral("<span style=\"font-size: large; font-weight: bold;\">%1</span>")
        .arg(instruction.left(kMaxTextLength).toHtmlEscaped());
}

QString ContentHtml(const QString& content) {
    // pre-wrap keeps line breaks and runs of spaces while still wrapping long lines.
    return QStringLiteral("<p style=\"white-space: pre-wrap;\">%1</p>")
        .arg(content.left(kMaxTextLength).toHtmlEscaped());
}

// Any button not found in the table, including NoButton when nothing was clicked, gives trOk.
int ResultOf(QAbstractButton* clicked, const QMessageBox& box) {
    const QMessageBox::StandardButton button = box.standardButton(clicked);
    for (const ButtonMapping& mapping : kButtons) {
        if (mapping.button == button) {
            return mapping.result;
        }
    }
    return trOk;
}

// Closing the box through its window's close box counts as Cancel, whatever buttons it has
// (a message box would otherwise answer with its escape button, or refuse to close).
class CloseBoxWatcher final : public QObject {
  public:
    // The filter is installed on construction. Because the watcher is made after the box in
    // ShowTaskMessage, it is destroyed before the box.
    explicit CloseBoxWatcher(QMessageBox& box) : box_(box) { box_.installEventFilter(this); }
    bool Closed() const { return closed_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The close event is accepted and the box rejected, which ends exec(). Returning true
        // keeps QMessageBox's own close handling from running.
        if (watched == &box_ && event->type() == QEvent::Close) {
            closed_ = true;
            event->accept();
            box_.reject();
            return true;
        }
        return false;
    }

  private:
    QMessageBox& box_;
    bool closed_ = false;
};

}  // namespace

int ShowTaskMessage(const QString& title, const QString& instruction, const QString& content,
                    int buttons, int icon) {
    return ShowTaskMessage(platform::DefaultEventSound(), title, instruction, content, buttons,
                           icon);
}

int ShowTaskMessage(platform::EventSound& sound, const QString& title, const QString& instruction,
                    const QString& content, int buttons, int icon) {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Shows nothing and returns trNotShown without a widget application or when called from a
    // thread other than the application's.
    if (application == nullptr || QThread::currentThread() != application->thread()) {
        return trNotShown;
    }
    const std::optional<IconKind> kind = KindOf(icon);

    QMessageBox box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("TaskMessage"));
    // The box is window-modal over the active window, but exec() still blocks the caller until it
    // closes.
    box.setWindowModality(Qt::WindowModal);
    box.setWindowTitle(title.left(kMaxTextLength));
    // Rich text is needed for the styled spans; the escaping keeps the callers' texts from being
    // read as mark-up.
    box.setTextFormat(Qt::RichText);
    box.setText(InstructionHtml(instruction));
    box.setInformativeText(ContentHtml(content));
    box.setIcon(kind ? kind->icon : QMessageBox::NoIcon);
    QMessageBox::StandardButtons standard;
    for (const ButtonMapping& mapping : kButtons) {
        if ((buttons & mapping.flag) != 0) {
            standard |= mapping.button;
        }
    }
    // With no known flag (buttons 0, or only unknown bits such as 64) the box gets OK alone.
    box.setStandardButtons(standard == QMessageBox::NoButton ? QMessageBox::Ok : standard);

    if (kind) {
        // The sound plays only for a known icon code, before the box opens.
        sound.PlaySystemSound(kind->sound);
    }
    const CloseBoxWatcher closeBox(box);
    box.exec();
    // A close through the close box is checked first, because no button was clicked then.
    return closeBox.Closed() ? trCancel : ResultOf(box.clickedButton(), box);
}

}  // namespace kalvo::ui
