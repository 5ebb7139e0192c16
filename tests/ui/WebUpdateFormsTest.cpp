/*
 * Tests the update confirmation dialog and the simple update progress form without a network.
 * SoundLog records sounds instead of playing them. Modal calls are driven by zero-delay
 * single-shot timers that act once the dialog's own event loop runs. The progress form is attached
 * to a TMyWebUpdate built over paths that do not exist. The tests check the install countdown, the
 * details section that grows and shrinks the dialog, the transfer display and its close lock, and
 * the answers passed back to the component.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <vector>

#include "ui/LayoutScale.h"
#include "ui/TAskConfirmationForm.h"
#include "ui/TSimpleWebUpdateForm.h"
#include "update/TMyWebUpdate.h"

namespace kalvo::ui {
namespace {

// Records each requested system sound; wave files are ignored.
class SoundLog final : public platform::EventSound {
  public:
    void PlaySystemSound(platform::SystemSound sound) override { played.push_back(sound); }
    void PlayWaveFile(const QString&) override {}
    std::vector<platform::SystemSound> played;
};

// Shows `dialog` and does `act` once its modal loop runs; returns ShowConfirmation's result.
int ShowAndDo(TAskConfirmationForm& dialog, const QString& text, const std::function<void()>& act,
              bool sounds = false) {
    // A zero-delay single shot fires on the first pass of an event loop, which is the modal loop
    // ShowConfirmation starts; with the dialog as its context, it is dropped if the dialog is
    // destroyed first.
    QTimer::singleShot(0, &dialog, act);
    return dialog.ShowConfirmation(QStringLiteral("Update Found for Kalvo"), text, sounds);
}

TEST(AskConfirmationForm, CountsDownToInstallUnlessTheDetailsAreOpened) {
    SoundLog sound;
    TAskConfirmationForm dialog(nullptr, sound);
    // 30000 milliseconds become a countdown of 30 seconds.
    dialog.StartCountdown(true, 30000);
    EXPECT_EQ(dialog.Countdown(), 30);
    EXPECT_TRUE(dialog.Timer1->isActive());
    // Calling the tick handler directly counts down to 29 and writes that number into the install
    // button's caption.
    dialog.Timer1Timer();
    EXPECT_EQ(dialog.Button2->text(), u"&Install Update (29)");

    // The details link is matched regardless of case, and opening the details stops the countdown
    // for good and removes the number from the button.
    dialog.LinkLabelLinkClick(QStringLiteral("#DETAILS"));
    EXPECT_FALSE(dialog.Timer1->isActive());
    EXPECT_EQ(dialog.Button2->text(), u"&Install Update");
    dialog.LinkLabelLinkClick(QStringLiteral("#details"));
    EXPECT_FALSE(dialog.Timer1->isActive());  // stopped for good
    EXPECT_EQ(dialog.Button2->text(), u"&Install Update");

    // A delay under a second still counts one second, then installs by itself.
    TAskConfirmationForm quick(nullptr, sound);
    // A delay of 400 ms rounds up to one second, so one tick reaches zero and the dialog returns
    // kInstall.
    quick.StartCountdown(true, 400);
    EXPECT_EQ(quick.Countdown(), 1);
    EXPECT_EQ(ShowAndDo(quick, QStringLiteral("text"), [&] { quick.Timer1Timer(); }),
              TAskConfirmationForm::kInstall);
    EXPECT_EQ(quick.Button2->text(), u"&Install Update (0)");

    TAskConfirmationForm declined(nullptr, sound);
    // Button1 cancels; none of the dialogs asked for sounds, so the log stays empty.
    EXPECT_EQ(ShowAndDo(declined, QStringLiteral("text"), [&] { declined.Button1->click(); }),
              TAskConfirmationForm::kCancel);
    EXPECT_TRUE(sound.played.empty());
}

TEST(AskConfirmationForm, DetailsShowTheNotesAndTheRememberBoxWhenThereAreAny) {
    SoundLog sound;
    TAskConfirmationForm plain(nullptr, sound);
    ShowAndDo(plain, QStringLiteral("A new version"), [&] {
        // Without release notes, the details image and link stay hidden.
        EXPECT_TRUE(plain.Image2->isHidden());
        EXPECT_TRUE(plain.LinkLabel3->isHidden());
        plain.reject();
    });
    // The collapsed height is the scaled base of 125 plus whatever extra the message text needs.
    EXPECT_EQ(plain.height(), Px(125) + plain.CollapsedHeightDelta());

    TAskConfirmationForm dialog(nullptr, sound);
    // Setting release notes prefixes them with a bold heading and, with SetOffered, makes the
    // details section available.
    dialog.SetOffered(true);
    dialog.SetReleaseNotes(QStringLiteral("Faster <b>benchmark</b>."));
    EXPECT_EQ(dialog.LinkLabel2->Caption(), u"<b>Release Notes</b> - Faster <b>benchmark</b>.");
    ShowAndDo(dialog, QStringLiteral("A new version"), [&] {
        const int collapsed = dialog.height();
        const int buttonsTop = dialog.Button2->y();
        EXPECT_FALSE(dialog.Image2->isHidden());
        EXPECT_FALSE(dialog.Expanded());
        dialog.ToggleDetails();
        EXPECT_TRUE(dialog.Expanded());
        EXPECT_FALSE(dialog.LinkLabel2->isHidden());
        EXPECT_FALSE(dialog.CheckBox1->isHidden());
        EXPECT_TRUE(dialog.LinkLabel3->Caption().contains(u"Less &Details"));
        // Expanding grows the dialog by the notes label's height plus Px(6), plus Px(31) more,
        // while the buttons move down by the notes part only; for example, a 40-pixel label with
        // Px as identity adds 77 to the height and moves Button2 by 46.
        const int notes = dialog.LinkLabel2->height() + Px(6);
        EXPECT_EQ(dialog.height(), collapsed + notes + Px(31));
        EXPECT_EQ(dialog.Button2->y(), buttonsTop + notes);
        dialog.CheckBox1->setChecked(true);
        EXPECT_TRUE(dialog.Remember());
        dialog.ToggleDetails();
        EXPECT_EQ(dialog.height(), collapsed);
        EXPECT_EQ(dialog.Button2->y(), buttonsTop);
        EXPECT_FALSE(dialog.Remember());  // checked, but no longer shown
        // Expanding again before the install click makes the still-checked box count once more.
        dialog.ToggleDetails();
        dialog.Button2->click();
    });
    EXPECT_TRUE(dialog.Remember());
}

TEST(AskConfirmationForm, ALongMessageMakesTheDialogTaller) {
    SoundLog sound;
    TAskConfirmationForm dialog(nullptr, sound);
    QString text;
    // Twelve lines separated by <br> overflow the collapsed text area, which makes
    // CollapsedHeightDelta positive.
    for (int i = 0; i < 12; ++i) {
        text += QStringLiteral("A line of the message.<br>");
    }
    ShowAndDo(
        dialog, text, [&] { dialog.reject(); }, true);
    EXPECT_GT(dialog.CollapsedHeightDelta(), 0);
    EXPECT_EQ(dialog.height(), Px(125) + dialog.CollapsedHeightDelta());
    EXPECT_GT(dialog.Button2->y(), dialog.LinkLabel1->geometry().bottom());
    // Asking for sounds plays the Question system sound exactly once.
    EXPECT_EQ(sound.played, std::vector{platform::SystemSound::Question});
}

class SimpleWebUpdateFormTest : public ::testing::Test {
  protected:
    SimpleWebUpdateFormTest() {
        update::WebUpdateEnvironment environment;
        environment.programPath = QStringLiteral("/nonexistent/kalvo");
        environment.applicationTitle = QStringLiteral("Kalvo");
        environment.catalogFile = QStringLiteral("/nonexistent/catalog.ini");
        component = std::make_unique<update::TMyWebUpdate>(environment);
        // Constructing the form makes it the component's progress view, and destroying it clears
        // that link, as the transfer test checks at its start and end.
        form = std::make_unique<TSimpleWebUpdateForm>(*component, nullptr, sound);
    }

    SoundLog sound;
    std::unique_ptr<update::TMyWebUpdate> component;
    std::unique_ptr<TSimpleWebUpdateForm> form;
};

TEST_F(SimpleWebUpdateFormTest, ShowsTheTransferAndCannotBeClosedDuringIt) {
    EXPECT_EQ(component->ProgressView(), form.get());
    form->ShowProgress(QStringLiteral("Checking for new updates..."));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Button1->text(), u"&Cancel");

    update::TransferProgress progress;
    // Begin(100000) followed by Work(25000) is 25%: the label shows the percentage, while the bar
    // holds the raw value 25000.
    progress.Begin(100000);
    progress.Work(25000);
    form->ShowTransfer(progress);
    EXPECT_EQ(form->lblInfo->text(), u"25% completed");
    // During a transfer the info label sits at Px(34), beside Image2; once the transfer ends the
    // image is hidden and the label moves to Px(12).
    EXPECT_EQ(form->lblInfo->x(), Px(34));
    EXPECT_EQ(form->ProgressBar1->value(), 25000);
    // Closing is refused while a transfer runs.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());

    progress.Work(100000);
    progress.End();
    form->ShowTransfer(progress);
    EXPECT_TRUE(form->Image2->isHidden());
    EXPECT_EQ(form->lblInfo->x(), Px(12));
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());

    form.reset();
    EXPECT_EQ(component->ProgressView(), nullptr);
}

TEST_F(SimpleWebUpdateFormTest, NoNewVersionWaitsForOk) {
    form->SetProductLine(QStringLiteral("Kalvo 1.0.0.0 (current)"));
    EXPECT_EQ(form->lblName->text(), u"Kalvo 1.0.0.0 (current)");
    bool shownWhileWaiting = false;
    // The timer checks the form while ReportNoUpdate blocks waiting for OK, then presses OK.
    QTimer::singleShot(0, form.get(), [&] {
        shownWhileWaiting =
            form->isVisible() && form->Button1->text() == u"&OK" &&
            form->lblDesc->text() == u"There is no new version available right now.";
        form->Button1->click();
    });
    // The window was hidden (a missing index is known after the check hid it): it comes back
    // for the answer and goes again.
    form->ReportNoUpdate(QStringLiteral("There is no new version available right now."), true);
    EXPECT_TRUE(shownWhileWaiting);
    // The OK press is recorded as a user close; the form hides again and the Information sound
    // plays once.
    EXPECT_TRUE(form->UserClosed());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(sound.played, std::vector{platform::SystemSound::Information});
}

TEST_F(SimpleWebUpdateFormTest, AsksWithTheRequestAndReportsTheRememberBox) {
    update::ConfirmationRequest request;
    request.caption = QStringLiteral("Update Found for Kalvo");
    request.message = QStringLiteral("A new version 2.0.0.0 of <b>Kalvo</b> (2 KB) is available. ");
    request.autoContinue = true;
    request.autoDelay = 1000;
    // The dontAskAgain flag ticks the remember box, which counts only if the details are shown.
    request.dontAskAgain = true;
    // The countdown of one second runs out and installs.
    const update::ConfirmationAnswer answer = form->AskConfirmation(request);
    EXPECT_TRUE(answer.install);
    EXPECT_FALSE(answer.dontAskAgain);  // checked, but the details were never shown
}

}  // namespace
}  // namespace kalvo::ui
