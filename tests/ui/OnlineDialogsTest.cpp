/*
 * Tests TScoresForm and TDeleteForm against the fixture's score server. MessageRecorder captures
 * their task messages and errors, MemorySettingsStore stands in for stored settings, and
 * SilentSound counts the system sounds played. A form gets its submission lines and score, is
 * shown, and is driven through its buttons and link clicks. Each upload or delete request finishes
 * before the click returns, so the results are checked right after the click. Some tests swap in
 * ScriptedClient, whose `during` hook runs inside a request so the test can act while the form
 * waits.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "OnlineTestSupport.h"
#include "online/Submission.h"
#include "platform/SettingsStore.h"
#include "ui/ShowTaskMessage.h"
#include "ui/TDeleteForm.h"
#include "ui/TScoresForm.h"

namespace kalvo::ui::test {
namespace {

using server::testing::ServerFixture;

// Keeps every system sound played so a test can count them; wave files are ignored.
class SilentSound final : public platform::EventSound {
  public:
    void PlaySystemSound(platform::SystemSound sound) override { played.push_back(sound); }
    void PlayWaveFile(const QString&) override {}
    std::vector<platform::SystemSound> played;
};

// Builds submission lines from fixed inputs with a fixed time, so the lines are the same on every
// run. Tests that need a given id replace the last line.
QStringList Lines(const QString& host) {
    online::SubmissionInput input;
    input.vendor = 1;
    input.cores = QStringLiteral("4");
    input.threads = QStringLiteral("8");
    input.version = QStringLiteral("1.2.0.7");
    input.host = host;
    input.cpu = QStringLiteral("AMD Ryzen 7 1700 Eight-Core Processor");
    input.score = 42000;
    input.maxMHz = 3700;
    input.now = QDateTime(QDate(2025, 1, 2), QTime(12, 0));
    return online::BuildSubmission(input);
}

// recorder_.Services(port_) binds each form's endpoint to the fixture server and its messages to
// the recorder.
class OnlineDialogsTest : public ServerFixture {
  protected:
    MessageRecorder recorder_;
    platform::MemorySettingsStore settings_;
    SilentSound sound_;
};

TEST_F(OnlineDialogsTest, ScoresFormOpensCollapsedWithPublishingOff) {
    // The stored name has a trailing blank, and the edit shows it unchanged.
    settings_.SetValue(QStringLiteral("User"), QStringLiteral("Ann "));
    TScoresForm form(settings_, recorder_.Services(port_));
    EXPECT_EQ(form.UserNameEdit->text(), QStringLiteral("Ann "));
    EXPECT_EQ(form.UserMailEdit->text(), QString());
    QStringList lines = Lines(QStringLiteral("pc"));
    lines.last() = QStringLiteral("id=123456");
    form.SetSubmission(lines, 42000);
    form.show();
    // The window title takes the number from the "id=" line.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Benchmark Score #123456"));
    EXPECT_EQ(form.ScorePanel->Caption(), QStringLiteral("Score: 42000"));
    EXPECT_EQ(form.CloseButton->text(), QStringLiteral("OK"));
    EXPECT_FALSE(form.UploadButton->isEnabled());
    EXPECT_FALSE(form.UserNameEdit->isEnabled());
    EXPECT_TRUE(form.Panel2->isHidden());

    // Kept to check that later openings return to this height.
    const int collapsed = form.height();
    form.LinkLabel1LinkClick(QStringLiteral("#help"));
    EXPECT_FALSE(form.Panel2->isHidden());
    EXPECT_FALSE(form.CheckBox2->isHidden());
    const int grown = form.height();
    EXPECT_GT(grown, collapsed);
    // A second "#help" click leaves the grown height, so it expands the panel but does not toggle
    // it back.
    form.LinkLabel1LinkClick(QStringLiteral("#help"));
    EXPECT_EQ(form.height(), grown);

    // Turning publishing on enables Upload and relabels Close to "&Cancel".
    form.CheckBox1->click();
    EXPECT_EQ(form.CloseButton->text(), QStringLiteral("&Cancel"));
    EXPECT_TRUE(form.UploadButton->isEnabled());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());

    // Publishing off, a hidden panel and the collapsed height are restored by show itself.
    form.show();  // each opening collapses again and turns publishing off
    EXPECT_TRUE(form.Panel2->isHidden());
    EXPECT_FALSE(form.CheckBox1->isChecked());
    EXPECT_EQ(form.height(), collapsed);
}

// The uploaded user field loses its trailing blanks, while the settings keep the name exactly as
// typed.
TEST_F(OnlineDialogsTest, ScoresFormPublishesTrimmedAndRemembersAsTyped) {
    TScoresForm form(settings_, recorder_.Services(port_));
    form.SetSubmission(Lines(QStringLiteral("secret-pc")), 42000);
    form.show();
    form.CheckBox1->click();
    form.UserNameEdit->setText(QStringLiteral("Ann Lee  "));
    form.UserMailEdit->setText(QStringLiteral("ann@example.org"));
    form.LinkLabel1LinkClick(QStringLiteral("#help"));
    // With CheckBox2 set, the database gets "host=NONE" while the memo still shows the real host
    // line.
    form.CheckBox2->click();
    form.UploadButton->click();

    // Exactly one message: the success notice, with an information icon.
    ASSERT_EQ(recorder_.messages.size(), 1u);
    EXPECT_EQ(recorder_.messages[0].instruction, QStringLiteral("Upload completed!"));
    EXPECT_EQ(recorder_.messages[0].content,
              QStringLiteral("Benchmark Score was uploaded successfully to server."));
    EXPECT_EQ(recorder_.messages[0].icon, tiInformation);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(settings_.Value(QStringLiteral("User")).toString(), QStringLiteral("Ann Lee  "));
    EXPECT_EQ(settings_.Value(QStringLiteral("Mail")).toString(),
              QStringLiteral("ann@example.org"));
    const std::string document = Database();
    EXPECT_NE(document.find("user=Ann%20Lee\r\n"), std::string::npos);
    EXPECT_NE(document.find("host=NONE\r\n"), std::string::npos);
    EXPECT_TRUE(form.Memo1->toPlainText().contains(QStringLiteral("host=secret-pc")));
}

TEST_F(OnlineDialogsTest, ScoresFormFailureKeepsTheDialogOpen) {
    TScoresForm form(settings_, recorder_.Services(port_));
    QStringList lines = Lines(QStringLiteral("pc"));
    // The server checks the id against the data, so a failed upload can be forced here without a
    // scripted client.
    lines.last() = QStringLiteral("id=1");  // not the checksum: the server refuses it
    form.SetSubmission(lines, 42000);
    form.show();
    form.CheckBox1->click();
    form.UploadButton->click();
    ASSERT_EQ(recorder_.messages.size(), 1u);
    EXPECT_EQ(recorder_.messages[0].instruction, QStringLiteral("Upload failed!"));
    // The failure text wraps the server's HTTP status and reason after a blank line.
    EXPECT_EQ(recorder_.messages[0].content,
              QStringLiteral("Could not upload results to Kalvo Benchmark web site:\r\n\r\n"
                             "The error message is: HTTP 400 Bad Request: The id does not "
                             "match the submitted data"));
    EXPECT_EQ(recorder_.messages[0].icon, tiError);
    // After a failure the dialog stays open and Upload is enabled for another try. The name is not
    // saved.
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.UploadButton->isEnabled());
    EXPECT_FALSE(settings_.Value(QStringLiteral("User")).isValid());
}

// While a request waits, Close is disabled and Escape and close() leave the form open. After the
// default answer of 200 "OK" the form ends Accepted.
TEST_F(OnlineDialogsTest, DialogsRefuseToCloseWhileARequestWaits) {
    auto scripted = std::make_unique<ScriptedClient>();
    ScriptedClient* client = scripted.get();
    OnlineDialogServices services = recorder_.Services(port_);
    services.client = std::move(scripted);
    TScoresForm form(settings_, std::move(services));
    form.SetSubmission(Lines(QStringLiteral("pc")), 1);
    form.show();
    form.CheckBox1->click();
    client->during = [&] {
        EXPECT_EQ(form.StatusText(), QStringLiteral("Sending data to servers..."));
        EXPECT_FALSE(form.CloseButton->isEnabled());
        QTest::keyClick(&form, Qt::Key_Escape);
        form.close();
        EXPECT_TRUE(form.isVisible());
    };
    form.UploadButton->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);

    auto deleteClient = std::make_unique<ScriptedClient>();
    ScriptedClient* deleting = deleteClient.get();
    OnlineDialogServices deleteServices = recorder_.Services(port_);
    deleteServices.client = std::move(deleteClient);
    TDeleteForm dialog(std::move(deleteServices), &sound_);
    dialog.TargetUrl = QStringLiteral("http://127.0.0.1/db/?iid=1");
    dialog.show();
    // A 200 reply whose body is "Wrong" still counts as a failed send. The body becomes the error
    // text.
    deleting->answer = {200, "Wrong"};
    deleting->during = [&] {
        EXPECT_EQ(dialog.StatusText(), QStringLiteral("Sending request to servers..."));
        // A click on the same link while the request waits starts no second request, which the
        // single recorded URL confirms.
        dialog.LinkLabel1LinkClick(QStringLiteral("#sendpass"));  // no second request
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
    };
    dialog.LinkLabel1LinkClick(QStringLiteral("#sendpass"));
    EXPECT_EQ(deleting->urls.size(), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(recorder_.messages.back().instruction, QStringLiteral("Sending Failed!"));
    EXPECT_EQ(recorder_.messages.back().content,
              QStringLiteral("Sending e-mail operation could not be completed:\r\n\r\n"
                             "The error message is: Wrong"));
}

// Show plays one system sound. Delete stays disabled for an empty or blank-only password.
TEST_F(OnlineDialogsTest, DeleteFormPasswordRule) {
    auto scripted = std::make_unique<ScriptedClient>();
    ScriptedClient* client = scripted.get();
    OnlineDialogServices services = recorder_.Services(port_);
    services.client = std::move(scripted);
    TDeleteForm dialog(std::move(services), &sound_);
    dialog.TargetUrl = QStringLiteral("http://127.0.0.1/db/?iid=4");
    dialog.show();
    EXPECT_EQ(sound_.played.size(), 1u);
    EXPECT_FALSE(dialog.DeleteButton->isEnabled());
    dialog.Edit1->setText(QStringLiteral("   "));
    EXPECT_FALSE(dialog.DeleteButton->isEnabled());

    // The blanks are trimmed first, leaving 30 characters. That is too short: an error is shown
    // and nothing is sent.
    dialog.Edit1->setText(QStringLiteral(" ") + QString(30, u'p') + QStringLiteral(" "));
    EXPECT_TRUE(dialog.DeleteButton->isEnabled());
    dialog.DeleteButton->click();
    EXPECT_EQ(recorder_.errors,
              std::vector<QString>{QStringLiteral("The provided password is too short.")});
    EXPECT_TRUE(client->urls.isEmpty()) << "nothing is sent";

    // 31 characters after trimming, tab included, are enough. The request appends
    // "&oper=delete&check=" and the trimmed password to TargetUrl.
    dialog.Edit1->setText(QStringLiteral(" ") + QString(31, u'p') + QStringLiteral("\t"));
    dialog.DeleteButton->click();
    EXPECT_EQ(client->urls,
              QStringList{QStringLiteral("http://127.0.0.1/db/?iid=4&oper=delete&check=") +
                          QString(31, u'p')});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Each showing clears the password edit.
    dialog.show();
    EXPECT_EQ(dialog.Edit1->text(), QString()) << "each showing starts empty";
}

TEST_F(OnlineDialogsTest, DeleteFormAgainstTheServer) {
    // The upload makes the server mail a password, which TakeMailedPassword returns.
    ASSERT_EQ(Get(server::testing::UploadQuery(server::testing::SubmissionFields())).first, 200);
    const QString password = QString::fromStdString(TakeMailedPassword());
    TDeleteForm dialog(recorder_.Services(port_), &sound_);
    dialog.TargetUrl = QStringLiteral("http://127.0.0.1:%1/db/?iid=1").arg(port_);
    dialog.show();

    // A wrong password that is long enough reaches the server. Its refusal is shown under "Delete
    // Failed!", and the text stays in the edit for correction.
    dialog.Edit1->setText(QString(31, u'x'));
    dialog.DeleteButton->click();
    ASSERT_EQ(recorder_.messages.size(), 1u);
    EXPECT_EQ(recorder_.messages[0].title, QStringLiteral("Delete"));
    EXPECT_EQ(recorder_.messages[0].instruction, QStringLiteral("Delete Failed!"));
    EXPECT_TRUE(recorder_.messages[0].content.endsWith(QStringLiteral("Wrong delete password")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Edit1->text(), QString(31, u'x')) << "kept for correction";

    // The fixture clock moves on before the second mail request.
    now_ += 60;
    // A successful "#sendpass" ends the dialog as Rejected and mails a new password that differs
    // from the first.
    dialog.LinkLabel1LinkClick(QStringLiteral("#sendpass"));
    EXPECT_EQ(recorder_.messages.back().instruction, QStringLiteral("Sending completed!"));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    const QString mailed = QString::fromStdString(TakeMailedPassword());
    EXPECT_NE(mailed, password);

    dialog.show();
    dialog.Edit1->setText(mailed);
    // With the new password the delete succeeds and the database's count drops to zero.
    dialog.DeleteButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_NE(Database().find("Count=0"), std::string::npos);
}

}  // namespace
}  // namespace kalvo::ui::test
