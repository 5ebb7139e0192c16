/*
 * Tests OnlineResultsPage on an OnlineTab against the fixture's score server. Each test uploads
 * submissions, then MakePage wires the page to host callbacks, a status bar and a TDeleteForm. The
 * actions are triggered, and the tree rows, id panels, link caption, buttons and status panel are
 * checked. The page's endpoint follows pagePort_, so a test can point later requests at a dead
 * port. Teardown removes the page, then the delete form, then the server.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>

#include "OnlineTestSupport.h"
#include "ui/OnlineResultsPage.h"

namespace kalvo::ui::test {
namespace {

using server::testing::ServerFixture;
using server::testing::SubmissionFields;
using server::testing::UploadQuery;

// Plays nothing; the delete dialog only needs some EventSound.
class QuietSound final : public platform::EventSound {
  public:
    void PlaySystemSound(platform::SystemSound) override {}
    void PlayWaveFile(const QString&) override {}
};

// Reads one column across the top-level rows, in display order.
QStringList Column(const QTreeWidget& list, int column) {
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        texts << list.topLevelItem(i)->text(column);
    }
    return texts;
}

class OnlineResultsPageTest : public ServerFixture {
  protected:
    // Replaces only the six named fields of the default submission and leaves the rest. The ASSERT
    // inside this void helper returns from the helper only, not from the test.
    void Upload(const char* user, const char* mail, const char* cpu, const char* score,
                const char* cores, const char* threads) {
        server::testing::Fields fields = SubmissionFields();
        for (auto& [name, value] : fields) {
            value = name == "user"      ? user
                    : name == "mail"    ? mail
                    : name == "cpu"     ? cpu
                    : name == "score"   ? score
                    : name == "cores"   ? cores
                    : name == "threads" ? threads
                                        : value;
        }
        ASSERT_EQ(Get(UploadQuery(fields)).first, 200);
    }

    void MakePage() {
        OnlineDialogServices services = recorder_.Services(port_);
        // The lambda reads pagePort_ on every request, so assigning it after this point still
        // counts, and changing it later redirects later requests.
        services.endpoint = [this] {
            return online::ScoreEndpoint{QStringLiteral("127.0.0.1"), pagePort_};
        };
        pagePort_ = port_;
        // The delete form keeps the fixture port, whatever pagePort_ becomes.
        deleteForm_ = std::make_unique<TDeleteForm>(recorder_.Services(port_), &sound_);
        OnlineResultsHost host;
        host.isBenchmarkMode = [this] { return benchmark_; };
        host.processorName = [] {
            return QStringLiteral("Intel(R) Core(TM)2 CPU  6600 @ 2.40GHz");
        };
        host.uploadUserName = [] { return QStringLiteral("Ann Lee"); };
        // Opened URLs are collected and reported as opened.
        host.openUrl = [this](const QUrl& url) {
            opened_ << url.toString();
            return true;
        };
        host.statusBar = &statusBar_;
        page_ = std::make_unique<OnlineResultsPage>(tab_, *deleteForm_, host, std::move(services));
        // Set after construction, so tests can check that a refresh leaves it as "Ready".
        statusBar_.SetPanelText(2, QStringLiteral("Ready"));
    }

    // The page's client holds its connection open: close it before the server stops.
    void TearDown() override {
        // The page holds a reference to *deleteForm_, so it goes first.
        page_.reset();
        deleteForm_.reset();
        ServerFixture::TearDown();
    }

    MessageRecorder recorder_;
    QuietSound sound_;
    OnlineTab tab_;
    TStatusBar statusBar_;
    std::unique_ptr<TDeleteForm> deleteForm_;
    std::unique_ptr<OnlineResultsPage> page_;
    int pagePort_ = 0;
    bool benchmark_ = false;
    QStringList opened_;
};

// Rows sort by score, highest first. The host's processor name is shown in cleaned form, while the
// lowercase name stays as submitted. Both rows uploaded under the host's user name are marked own,
// and the first own row becomes current.
TEST_F(OnlineResultsPageTest, RefreshListsMarksOwnRowsAndFollowsViewsAndFilters) {
    Upload("Ann Lee", "ann@example.org", "Intel(R) Core(TM)2 CPU  6600 @ 2.40GHz", "12000", "4",
           "4");
    Upload("Bob", "", "AMD Ryzen 7 1700", "30000", "8", "16");
    Upload("Ann Lee", "ann@example.org", "intel core2 cpu 6600", "5000", "2", "2");
    MakePage();
    page_->RefreshScores1Click();
    ASSERT_TRUE(recorder_.errors.empty()) << recorder_.errors.front().toStdString();

    QTreeWidget& list = *tab_.ListView1;
    EXPECT_EQ(Column(list, 0),
              QStringList({"AMD Ryzen 7 1700", "Intel Core2 CPU 6600", "intel core2 cpu 6600"}));
    EXPECT_EQ(Column(list, 1), QStringList({"30000", "12000", "5000"}));
    EXPECT_FALSE(page_->List().Rows()[0].own);
    EXPECT_TRUE(page_->List().Rows()[1].own);
    EXPECT_TRUE(page_->List().Rows()[2].own);
    EXPECT_EQ(list.indexOfTopLevelItem(list.currentItem()), 1)
        << "the first own row in the document";
    EXPECT_EQ(tab_.IdNamePanel->Caption(), QStringLiteral("Intel Core2 CPU 6600"));
    EXPECT_EQ(tab_.IdIndexPanel->Caption(), QStringLiteral("#1"));
    EXPECT_EQ(tab_.LinkLabel->Caption(),
              QStringLiteral("<a href=\"mailto:ann@example.org\">Ann Lee</a> @ lab-pc"));
    EXPECT_TRUE(tab_.SpeedButton3->isVisibleTo(&tab_));
    EXPECT_FALSE(tab_.SpeedButton3->isEnabled()) << "Delete needs My Submissions";
    EXPECT_FALSE(page_->Delete1->isEnabled());
    EXPECT_EQ(statusBar_.PanelText(2), QStringLiteral("Ready"));

    // Per core divides the score by cores: 30000/8 = 3750, 12000/4 = 3000, 5000/2 = 2500. Per
    // thread divides by threads: 12000/4 = 3000, 5000/2 = 2500, 30000/16 = 1875, so the current
    // row moves to index 0.
    page_->PerCore1->trigger();
    EXPECT_EQ(list.headerItem()->text(1), QStringLiteral("Per Core"));
    EXPECT_EQ(Column(list, 1), QStringList({"3,750.0", "3,000.0", "2,500.0"}));
    page_->PerThread1->trigger();
    EXPECT_EQ(Column(list, 1), QStringList({"3,000.0", "2,500.0", "1,875.0"}));
    EXPECT_EQ(list.indexOfTopLevelItem(list.currentItem()), 0)
        << "the selection stays with its row";
    // The first click on column 0 sorts A to Z, and a second click reverses it.
    page_->ListView1ColumnClick(0);
    EXPECT_EQ(Column(list, 0),
              QStringList({"AMD Ryzen 7 1700", "Intel Core2 CPU 6600", "intel core2 cpu 6600"}));
    page_->ListView1ColumnClick(0);
    EXPECT_EQ(Column(list, 0).back(), QStringLiteral("AMD Ryzen 7 1700")) << "Z to A";

    // Delete is enabled only while the My Submissions filter is on.
    page_->MySubmissions1->trigger();  // a filter change loads again, sorted by score
    EXPECT_EQ(Column(list, 0), QStringList({"Intel Core2 CPU 6600", "intel core2 cpu 6600"}));
    EXPECT_EQ(Column(list, 1), QStringList({"3,000.0", "2,500.0"})) << "the view stays";
    EXPECT_TRUE(tab_.SpeedButton3->isEnabled());
    EXPECT_TRUE(page_->Delete1->isEnabled());

    page_->SpeedButton2Click();
    // The page for the current row's id "#1" opens through host.openUrl.
    EXPECT_EQ(opened_, QStringList{QStringLiteral("http://127.0.0.1:%1/db/?iid=1").arg(port_)});
}

// Only the first upload's mailed password is kept, and it deletes the current row #1.
TEST_F(OnlineResultsPageTest, DeleteRemovesTheRowWithTheMailedPassword) {
    Upload("Ann Lee", "ann@example.org", "Intel(R) Core(TM)2 CPU  6600 @ 2.40GHz", "12000", "4",
           "4");
    const QString password = QString::fromStdString(TakeMailedPassword());
    Upload("Ann Lee", "ann@example.org", "Other CPU", "100", "1", "1");
    MakePage();
    page_->MySubmissions1->trigger();
    ASSERT_EQ(tab_.ListView1->topLevelItemCount(), 2);
    ASSERT_EQ(tab_.IdIndexPanel->Caption(), QStringLiteral("#1"));

    // The delete dialog runs modally inside SpeedButton3Click, so its actions are queued to run
    // once it shows.
    WhenShown<TDeleteForm>(*deleteForm_, [&](TDeleteForm& dialog) {
        dialog.Edit1->setText(password);
        dialog.DeleteButton->click();
    });
    page_->SpeedButton3Click();
    EXPECT_EQ(Column(*tab_.ListView1, 0), QStringList{QStringLiteral("Other CPU")});
    // After the delete, the remaining row becomes current and the database count is one.
    EXPECT_EQ(tab_.IdNamePanel->Caption(), QStringLiteral("Other CPU")) << "the new last row";
    EXPECT_NE(Database().find("Count=1"), std::string::npos);

    // Cancelling the dialog sends nothing and keeps the row.
    WhenShown<TDeleteForm>(*deleteForm_, [](TDeleteForm& dialog) { dialog.CloseButton->click(); });
    page_->SpeedButton3Click();
    EXPECT_EQ(tab_.ListView1->topLevelItemCount(), 1) << "a cancelled delete keeps the row";
}

TEST_F(OnlineResultsPageTest, FailuresKeepWhatThePageShowed) {
    Upload("Ann Lee", "", "Intel(R) Core(TM)2 CPU  6600 @ 2.40GHz", "12000", "4", "4");
    MakePage();
    page_->RefreshScores1->trigger();
    ASSERT_EQ(tab_.ListView1->topLevelItemCount(), 1);

    // The refused connection is shown as an error, while the list, the id panel and the status
    // text stay as they were.
    pagePort_ = 1;  // nothing listens there
    page_->RefreshScores1->trigger();
    ASSERT_EQ(recorder_.errors.size(), 1u);
    EXPECT_TRUE(recorder_.errors[0].startsWith(QStringLiteral("Connection refused")));
    EXPECT_EQ(tab_.ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(tab_.IdNamePanel->Caption(), QStringLiteral("Intel Core2 CPU 6600"));
    EXPECT_EQ(statusBar_.PanelText(2), QStringLiteral("Ready"));

    // In benchmark mode the refresh records no new error.
    benchmark_ = true;  // while a benchmark runs a refresh does nothing
    page_->RefreshScores1->trigger();
    EXPECT_EQ(recorder_.errors.size(), 1u);
}

TEST_F(OnlineResultsPageTest, ShowPropertiesTogglesTheDetailsPanel) {
    MakePage();
    const int height = tab_.ListView1->height();
    // The details panel starts shown and checked. Hiding it lets the list grow taller, and the
    // click handler restores both the check and the height.
    page_->ShowProperties1->trigger();
    EXPECT_FALSE(page_->ShowProperties1->isChecked());
    EXPECT_TRUE(tab_.DetailsPanel->isHidden());
    EXPECT_GT(tab_.ListView1->height(), height);
    page_->ShowProperties1Click();
    EXPECT_TRUE(page_->ShowProperties1->isChecked());
    EXPECT_FALSE(tab_.DetailsPanel->isHidden());
    EXPECT_EQ(tab_.ListView1->height(), height);
}

}  // namespace
}  // namespace kalvo::ui::test
