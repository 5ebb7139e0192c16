/*
 * Runs ShowTaskMessage against a real modal QMessageBox. Before each call, a 5 ms timer starts
 * polling the top-level widgets for a visible box named "TaskMessage". When it finds one, it
 * copies the title, texts, icon, buttons and modality into a SeenBox and then clicks a button or
 * closes the box. ShowTaskMessage's own event loop is what drives that timer. RecordingSound keeps
 * the system sounds requested instead of playing them. The cases check which buttons, icon and
 * sound each pair of codes produces, the value returned, how texts are escaped and cut, and the
 * zero result when the call comes from a thread other than the application's.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "ui/ShowTaskMessage.h"

namespace kalvo::ui {
namespace {

// Records each system sound requested, in order; wave files are ignored.
class RecordingSound final : public platform::EventSound {
  public:
    void PlaySystemSound(platform::SystemSound sound) override { played.push_back(sound); }
    void PlayWaveFile(const QString&) override {}
    std::vector<platform::SystemSound> played;
};

// A copy taken while the box is on screen, because answering it may close and remove it.
struct SeenBox {
    QString title;
    QString text;
    QString informativeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool modal = false;
};

// Returns null when no visible widget has the name; qobject_cast also gives null for a widget with
// that name that is not a QMessageBox.
QMessageBox* ShownTaskMessage() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"TaskMessage" && widget->isVisible()) {
            return qobject_cast<QMessageBox*>(widget);
        }
    }
    return nullptr;
}

// Shows a task message and, once it is on screen, records it and lets `answer` close it.
// Returns ShowTaskMessage's result.
int Answer(const std::function<void(QMessageBox&)>& answer, SeenBox& seen, RecordingSound& sound,
           const QString& title, const QString& instruction, const QString& content, int buttons,
           int icon) {
    // ShowTaskMessage does not return until its box is answered, so the poll has to be started
    // before the call and is then served by the box's own event loop.
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMessageBox* box = ShownTaskMessage();
        if (box == nullptr) {
            // A box that never shows fails the test instead of blocking it.
            if (waited.elapsed() > 10000) {
                poll.stop();
                ADD_FAILURE() << "no task message appeared";
            }
            return;
        }
        // Stopped before answering, so a tick during the answer's own event processing cannot
        // record or answer a second time.
        poll.stop();
        seen = {box->windowTitle(),     box->text(),   box->informativeText(), box->icon(),
                box->standardButtons(), box->isModal()};
        answer(*box);
    });
    poll.start(5);
    return ShowTaskMessage(sound, title, instruction, content, buttons, icon);
}

std::function<void(QMessageBox&)> Click(QMessageBox::StandardButton button) {
    return [button](QMessageBox& box) {
        QAbstractButton* shown = box.button(button);
        // A failed ASSERT here returns only from this lambda, not from the test.
        ASSERT_NE(shown, nullptr) << "button " << button << " is missing";
        shown->click();
    };
}

std::function<void(QMessageBox&)> CloseBox() {
    // close() dismisses the box without pressing any button; every such row in the table expects
    // 2.
    return [](QMessageBox& box) { box.close(); };
}

TEST(ShowTaskMessage, ShowsTheButtonsAndIconOfItsCodesAndReturnsTheAnswer) {
    using SB = QMessageBox;
    using SS = platform::SystemSound;
    // Each row gives the codes passed in, how the box is answered, the buttons, icon and sound
    // expected, and the value returned.
    const struct {
        int buttons;
        int icon;
        std::function<void(QMessageBox&)> answer;
        QMessageBox::StandardButtons shown;
        QMessageBox::Icon shownIcon;
        // nullopt means no sound; the row with icon 7 expects this together with no icon.
        std::optional<SS> sound;
        // In these rows a clicked Ok returns 1, Cancel 2, Close 3, Retry 4, Yes 6 and No 7.
        int result;
    } cases[] = {
        // buttons icon  answer                 buttons shown          icon shown     sound
        {9, 99, CloseBox(), SB::Ok | SB::Cancel, SB::Question, SS::Question, 2},
        {9, 99, Click(SB::Ok), SB::Ok | SB::Cancel, SB::Question, SS::Question, 1},
        {9, 65530, Click(SB::Cancel), SB::Ok | SB::Cancel, SB::Warning, SS::Warning, 2},
        {6, 65534, Click(SB::Yes), SB::Yes | SB::No, SB::Critical, SS::Error, 6},
        {6, 65534, Click(SB::No), SB::Yes | SB::No, SB::Critical, SS::Error, 7},
        {6, 65534, CloseBox(), SB::Yes | SB::No, SB::Critical, SS::Error, 2},
        {1, 65533, Click(SB::Ok), SB::Ok, SB::Information, SS::Information, 1},
        {1, 65534, CloseBox(), SB::Ok, SB::Critical, SS::Error, 2},
        {24, 54, Click(SB::Retry), SB::Retry | SB::Cancel, SB::Question, SS::Question, 4},
        {32, 104, Click(SB::Close), SB::Close, SB::Question, SS::Question, 3},
        {0, 106, Click(SB::Ok), SB::Ok, SB::Information, SS::Information, 1},
        {1, 65529, Click(SB::Ok), SB::Ok, SB::Critical, SS::Error, 1},
        {1, 65528, Click(SB::Ok), SB::Ok, SB::Information, SS::Information, 1},
        {1, 65535, Click(SB::Ok), SB::Ok, SB::Warning, SS::Warning, 1},
        {1, 7, Click(SB::Ok), SB::Ok, SB::NoIcon, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "buttons " << c.buttons << ", icon " << c.icon);
        // A fresh recorder and snapshot per row, so each row sees only its own sounds.
        RecordingSound sound;
        SeenBox seen;
        const int result =
            Answer(c.answer, seen, sound, QStringLiteral("Starting"),
                   QStringLiteral("Executing Tests Forever?"),
                   QStringLiteral("The test runs until you stop it."), c.buttons, c.icon);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(seen.buttons, c.shown);
        EXPECT_EQ(seen.icon, c.shownIcon);
        EXPECT_TRUE(seen.modal);
        EXPECT_EQ(seen.title, QStringLiteral("Starting"));
        EXPECT_TRUE(seen.text.contains(u"Executing Tests Forever?"));
        EXPECT_TRUE(seen.informativeText.contains(u"The test runs until you stop it."));
        // One sound per box when a sound is expected, otherwise none at all.
        const std::vector<SS> expected = c.sound ? std::vector<SS>{*c.sound} : std::vector<SS>{};
        EXPECT_EQ(sound.played, expected);
    }
}

TEST(ShowTaskMessage, ShowsTextsAsWrittenAndCutsThemAt1024Characters) {
    RecordingSound sound;
    SeenBox seen;
    // 1100 characters: 1000 letters a, then 100 letters b.
    const QString longContent = QString(1000, u'a') + QString(100, u'b');
    Answer(Click(QMessageBox::Ok), seen, sound, QStringLiteral("Title"),
           QStringLiteral("Send <b>now</b> & wait?"), longContent, 1, 65533);
    // The instruction is rich text, and the HTML in it is escaped, so the tags and the ampersand
    // appear literally.
    EXPECT_TRUE(seen.text.contains(u"font-weight: bold"));  // the instruction is emphasised
    EXPECT_TRUE(seen.text.contains(u"Send &lt;b&gt;now&lt;/b&gt; &amp; wait?"));
    // The cut keeps all 1000 a and the first 24 b (1024 characters), and markup follows straight
    // after them.
    EXPECT_TRUE(seen.informativeText.contains(QString(1000, u'a') + QString(24, u'b') + u'<'));
    EXPECT_FALSE(seen.informativeText.contains(QString(25, u'b')));
}

TEST(ShowTaskMessage, ReturnsZeroWhenNoDialogCanBeShown) {
    RecordingSound sound;
    int result = -1;
    // This plain thread is not the application's thread, so no box can be shown from it; the call
    // must return 0 without playing any sound.
    std::thread other([&] {
        result = ShowTaskMessage(sound, QStringLiteral("t"), QStringLiteral("i"),
                                 QStringLiteral("c"), 9, 99);
    });
    // Joined before result is read, so the other thread's write is visible here.
    other.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(sound.played.empty());
}

}  // namespace
}  // namespace kalvo::ui
