/*
 * Builds the Online Results pop-up menu and wires it, the list, its header, the Delete key and the
 * three speed buttons to the page's handlers. Each handler runs through Guard, so an escaping
 * exception goes to the error report. A refresh downloads the score database into the copy file,
 * loads it into the ResultsList and refills the tree from it. Sorting, view and selection changes
 * act on the ResultsList first; the tree and details panel only mirror its order and selection.
 * Progress texts go into the status bar's third panel and are put back afterwards.
 */
#include "ui/OnlineResultsPage.h"

#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QShortcut>
#include <QTreeWidget>
#include <QUrl>
#include <exception>

#include "engine/ProcessorName.h"
#include "online/ResultDetails.h"
#include "ui/Artwork.h"
#include "ui/GeneralError.h"
#include "ui/TMainMenu.h"
#include "update/ProgramVersion.h"

namespace kalvo::ui {

namespace {

constexpr int kStatusPanel = 2;  // the third panel of the main window's status bar

QAction* AddItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace

OnlineResultsPage::OnlineResultsPage(OnlineTab& tab, TDeleteForm& deleteForm,
                                     OnlineResultsHost host, OnlineDialogServices services,
                                     QObject* parent)
    : QObject(parent),
      tab_(tab),
      deleteForm_(deleteForm),
      host_(std::move(host)),
      services_(std::move(services)) {
    // Missing services are filled in here, so the page calls client and showError without checking
    // them.
    if (!services_.client) {
        services_.client =
            online::MakeNetworkClient(online::kDownloadReadTimeoutMs, online::kMaxDatabaseBytes);
    }
    if (!services_.showError) {
        services_.showError = ShowGeneralError;
    }

    // The menu is a child of the tab widget, so Qt deletes it with the tab.
    PopupMenu1 = new QMenu(&tab_);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MenuItem1 = AddItem(PopupMenu1, "MenuItem1", QStringLiteral("&Benchmark..."));
    VisitOnline1 = AddItem(PopupMenu1, "VisitOnline1", QStringLiteral("&Visit Online..."));
    PopupMenu1->addSeparator();
    View1 = PopupMenu1->addMenu(QStringLiteral("Sort &By"));
    View1->setObjectName(QStringLiteral("View1"));
    PerScore1 = AddItem(View1, "PerScore1", QStringLiteral("Processor &Score"));
    PerCore1 = AddItem(View1, "PerCore1", QStringLiteral("Score per &Core"));
    PerThread1 = AddItem(View1, "PerThread1", QStringLiteral("Score per &Thread"));
    // The group makes the three sort actions exclusive: checking one unchecks the others.
    auto* views = new QActionGroup(View1);
    for (QAction* action : {PerScore1, PerCore1, PerThread1}) {
        action->setCheckable(true);
        views->addAction(action);
    }
    PerScore1->setChecked(true);
    Filter1 = PopupMenu1->addMenu(QStringLiteral("View &Filter"));
    Filter1->setObjectName(QStringLiteral("Filter1"));
    MySubmissions1 = AddItem(Filter1, "MySubmissions1", QStringLiteral("&My Submissions"));
    SetHint(MySubmissions1, QStringLiteral("Shows all or only items submitted by you."));
    AllSubmissions1 = AddItem(Filter1, "AllSubmissions1", QStringLiteral("&Obsolete Items"));
    SetHint(AllSubmissions1, QStringLiteral("Shows all or only approved versions items."));
    MySubmissions1->setCheckable(true);
    AllSubmissions1->setCheckable(true);
    PopupMenu1->addSeparator();
    CopyURI1 = AddItem(PopupMenu1, "CopyURI1", QStringLiteral("&Copy"));
    PopupMenu1->addSeparator();
    RefreshScores1 = AddItem(PopupMenu1, "RefreshScores1", QStringLiteral("&Refresh"));
    // Added to the tab with a widget-with-children context, so F5 works anywhere in the tab, not
    // only through the menu.
    RefreshScores1->setShortcut(Qt::Key_F5);
    RefreshScores1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    tab_.addAction(RefreshScores1);
    Delete1 = AddItem(PopupMenu1, "Delete1", QStringLiteral("&Delete"));
    PopupMenu1->addSeparator();
    ShowProperties1 = AddItem(PopupMenu1, "ShowProperties1", QStringLiteral("&Show Properties"));
    SetHint(ShowProperties1, QStringLiteral("Toggles additional item's properties view."));
    ShowProperties1->setCheckable(true);
    ShowProperties1->setChecked(true);

    connect(MenuItem1, &QAction::triggered, this, [this] {
        // startBenchmark is optional in the host; without it the item does nothing.
        if (host_.startBenchmark) {
            Guard(host_.startBenchmark);
        }
    });
    Connect(VisitOnline1, &OnlineResultsPage::SpeedButton2Click);
    for (QAction* action : {PerScore1, PerCore1, PerThread1}) {
        Connect(action, &OnlineResultsPage::PerFilterClick);
    }
    // Toggling either filter reloads: My Submissions is sent with the download, and Obsolete Items
    // is applied while reading.
    Connect(MySubmissions1, &OnlineResultsPage::RefreshScores1Click);
    Connect(AllSubmissions1, &OnlineResultsPage::RefreshScores1Click);
    Connect(CopyURI1, &OnlineResultsPage::SpeedButton1Click);
    Connect(RefreshScores1, &OnlineResultsPage::RefreshScores1Click);
    Connect(Delete1, &OnlineResultsPage::SpeedButton3Click);
    // The action has already toggled its check mark when the handler runs: undo that, the
    // handler inverts it itself.
    connect(ShowProperties1, &QAction::triggered, this, [this] {
        ShowProperties1->setChecked(!ShowProperties1->isChecked());
        Guard([this] { ShowProperties1Click(); });
    });

    QTreeWidget* list = tab_.ListView1;
    // Turns a member handler into a slot that runs it under Guard.
    const auto guard = [this](void (OnlineResultsPage::*handler)()) {
        return [this, handler] { Guard([&] { (this->*handler)(); }); };
    };
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& pos) {
        // The position arrives in viewport coordinates, so it is mapped to the screen from the
        // viewport.
        PopupMenu1->popup(list->viewport()->mapToGlobal(pos));
    });
    connect(list, &QTreeWidget::itemSelectionChanged, this,
            guard(&OnlineResultsPage::ListView1SelectItem));
    connect(list, &QTreeWidget::itemDoubleClicked, this,
            guard(&OnlineResultsPage::ShowProperties1Click));
    list->header()->setSectionsClickable(true);
    connect(list->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { Guard([&] { ListView1ColumnClick(column); }); });
    // The Delete key belongs to the list alone and acts only while Delete1 is enabled, which
    // UpdateDetailsPanel keeps up to date.
    auto* deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), list);
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] {
        if (Delete1->isEnabled()) {
            Guard([this] { SpeedButton3Click(); });
        }
    });
    connect(tab_.SpeedButton1, &QToolButton::clicked, this,
            guard(&OnlineResultsPage::SpeedButton1Click));
    connect(tab_.SpeedButton2, &QToolButton::clicked, this,
            guard(&OnlineResultsPage::SpeedButton2Click));
    connect(tab_.SpeedButton3, &QToolButton::clicked, this,
            guard(&OnlineResultsPage::SpeedButton3Click));
    // The list's designed height, restored when the details panel is shown again.
    listHeight_ = list->height();
    // Nothing is selected yet, so the item actions start disabled.
    VisitOnline1->setEnabled(false);
    CopyURI1->setEnabled(false);
    Delete1->setEnabled(false);
}

OnlineResultsPage::~OnlineResultsPage() = default;

void OnlineResultsPage::Guard(const std::function<void()>& handler) {
    RunGuarded(services_, &tab_, handler);
}

void OnlineResultsPage::Connect(QAction* action, void (OnlineResultsPage::*handler)()) {
    // A null handler leaves the action unconnected.
    if (handler == nullptr) {
        return;
    }
    connect(action, &QAction::triggered, this,
            [this, handler] { Guard([&] { (this->*handler)(); }); });
}

void OnlineResultsPage::RefreshScores1Click() {
    // One download at a time: a refresh asked for while one waits has nothing to add.
    if (refreshing_ || (host_.isBenchmarkMode && host_.isBenchmarkMode())) {
        return;
    }
    // Done clears the flag on every way out, including the early return and thrown errors.
    refreshing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{refreshing_};

    const QString userName = host_.uploadUserName ? host_.uploadUserName() : QString();
    ShowBusyStatus(QStringLiteral("Loading..."));
    // When the download fails, the status text is put back before the error travels on to Guard.
    try {
        online::ScoreProtocol protocol(*services_.client, services_.endpoint(),
                                       services_.readProxy);
        protocol.DownloadScoreDatabase(MySubmissions1->isChecked(), userName, copy_);
    } catch (...) {
        RestoreStatus();
        throw;
    }
    RestoreStatus();

    // My Submissions is enabled only when an upload user name is set.
    MySubmissions1->setEnabled(!userName.isEmpty());
    list_.SetOwnProcessorName(
        CleanProcessorName(host_.processorName ? host_.processorName() : QString()));
    // When the copy file has no name, the list and tree are left as they were.
    if (!copy_.HasName()) {
        return;
    }
    ShowBusyStatus(QStringLiteral("Parsing..."));
    tab_.ListView1->setUpdatesEnabled(false);
    std::exception_ptr error;
    // A load error is held until the header, tree, details and status match whatever the list now
    // holds. It is then rethrown for Guard to report.
    try {
        list_.Load(copy_.Read(), AllSubmissions1->isChecked(), update::ProgramVersion());
    } catch (...) {
        error = std::current_exception();
    }
    tab_.ListView1->headerItem()->setText(1, list_.ScoreCaption());
    FillList();
    tab_.ListView1->setUpdatesEnabled(true);
    ScrollToSelection();
    UpdateDetailsPanel();
    RestoreStatus();
    if (error) {
        std::rethrow_exception(error);
    }
}

void OnlineResultsPage::FillList() {
    QTreeWidget* list = tab_.ListView1;
    // Signals are blocked so that clearing and reselecting do not fire itemSelectionChanged, which
    // would feed the tree's index back into list_.
    const QSignalBlocker block(list);
    list->clear();
    const QIcon ordinary(SmallPicture(SmallImage::siOnlineResult));
    const QIcon own(SmallPicture(SmallImage::siOwnProcessor));
    // Rows are added in one batch in the list's order, so a tree index is the same as a row index
    // in list_.
    QList<QTreeWidgetItem*> items;
    for (const online::ResultRow& row : list_.Rows()) {
        auto* item = new QTreeWidgetItem({row.item.name, row.item.shownValue});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setIcon(0, row.own ? own : ordinary);
        items << item;
    }
    list->addTopLevelItems(items);
    const int selected = list_.Selected();
    if (selected >= 0) {
        list->setCurrentItem(list->topLevelItem(selected));
    }
}

void OnlineResultsPage::ScrollToSelection() {
    const int selected = list_.Selected();
    if (selected >= 0) {
        tab_.ListView1->scrollToItem(tab_.ListView1->topLevelItem(selected));
    }
}

void OnlineResultsPage::PerFilterClick() {
    // The check marks decide the view; when neither Per Core nor Per Thread is checked, it is
    // Score.
    list_.SetView(PerCore1->isChecked()     ? online::ScoreView::PerCore
                  : PerThread1->isChecked() ? online::ScoreView::PerThread
                                            : online::ScoreView::Score);
    tab_.ListView1->headerItem()->setText(1, list_.ScoreCaption());
    FillList();
    ScrollToSelection();
}

void OnlineResultsPage::ListView1ColumnClick(int column) {
    // The ResultsList does the sorting; the tree is only refilled from it.
    list_.ColumnClick(column);
    FillList();
    ScrollToSelection();
}

void OnlineResultsPage::ListView1SelectItem() {
    const QList<QTreeWidgetItem*> selected = tab_.ListView1->selectedItems();
    // An empty selection passes -1; otherwise the tree index is passed, which matches list_
    // because of how FillList builds the tree.
    list_.Select(selected.isEmpty() ? -1 : tab_.ListView1->indexOfTopLevelItem(selected.front()));
    UpdateDetailsPanel();
}

void OnlineResultsPage::UpdateDetailsPanel() {
    // Every caption, the owner link and the button states come from one DescribeResult, which is
    // also told whether My Submissions is checked.
    const online::ResultDetails details =
        online::DescribeResult(list_.SelectedItem(), MySubmissions1->isChecked());
    tab_.IdNamePanel->SetCaption(details.name);
    tab_.IdDatePanel->SetCaption(details.date);
    tab_.IdSpeedPanel->SetCaption(details.speed);
    tab_.IdIndexPanel->SetCaption(details.index);
    tab_.IdCoresPanel->SetCaption(details.cores);
    tab_.IdVersionPanel->SetCaption(details.version);
    tab_.IdThreadsPanel->SetCaption(details.threads);
    TLinkLabel* owner = tab_.LinkLabel;
    owner->SetCaption(details.owner);
    owner->setToolTip(details.ownerHint);
    // The owner link is centred in its user panel at its current size.
    owner->move((tab_.IdUserPanel->width() - owner->width()) / 2,
                (tab_.IdUserPanel->height() - owner->height()) / 2);
    for (QToolButton* button : {tab_.SpeedButton1, tab_.SpeedButton2, tab_.SpeedButton3}) {
        button->setVisible(details.buttonsVisible);
    }
    tab_.SpeedButton3->setEnabled(details.deleteEnabled);
    VisitOnline1->setEnabled(details.buttonsVisible);
    CopyURI1->setEnabled(details.buttonsVisible);
    // The speed button needs only deleteEnabled, but the menu item also needs the buttons to be
    // visible.
    Delete1->setEnabled(details.buttonsVisible && details.deleteEnabled);
}

QString OnlineResultsPage::SelectedItemUrl() const {
    const online::OnlineResultItem* item = list_.SelectedItem();
    if (item == nullptr) {
        return {};
    }
    // A protocol object is made for the endpoint in force now; with no selection the URL is empty.
    return online::ScoreProtocol(*services_.client, services_.endpoint()).ItemPageUrl(item->id);
}

void OnlineResultsPage::SpeedButton1Click() {
    // With nothing selected, the clipboard is set to an empty string.
    QGuiApplication::clipboard()->setText(SelectedItemUrl());
}

void OnlineResultsPage::SpeedButton2Click() {
    const QString url = SelectedItemUrl();
    if (!url.isEmpty() && host_.openUrl) {
        host_.openUrl(QUrl(url));
    }
}

void OnlineResultsPage::SpeedButton3Click() {
    const QString url = SelectedItemUrl();
    if (url.isEmpty()) {
        return;
    }
    deleteForm_.TargetUrl = url;
    // The row is removed only when the delete dialog, given the item's page URL, returns Accepted.
    if (deleteForm_.exec() != QDialog::Accepted) {
        return;
    }
    list_.RemoveSelected();
    FillList();
    // Scrolling and focus happen only when a row is still selected after the removal.
    if (list_.Selected() >= 0) {
        ScrollToSelection();
        tab_.ListView1->setFocus();
    }
    UpdateDetailsPanel();
}

void OnlineResultsPage::ShowProperties1Click() {
    // The handler inverts the check mark itself, for both the menu item and a double-click.
    ShowProperties1->setChecked(!ShowProperties1->isChecked());
    QTreeWidget* list = tab_.ListView1;
    if (ShowProperties1->isChecked()) {
        list->resize(list->width(), listHeight_);
        tab_.DetailsPanel->show();
    } else {
        tab_.DetailsPanel->hide();
        // With the panel hidden, the list grows down to the panel's bottom edge.
        list->resize(list->width(), tab_.DetailsPanel->geometry().bottom() + 1 - list->y());
    }
    if (tab_.DetailsPanel->isVisible()) {
        ScrollToSelection();
    }
}

void OnlineResultsPage::ShowBusyStatus(const QString& text) {
    if (host_.statusBar == nullptr) {
        return;
    }
    // The panel's previous text and the busy text are both kept. repaint draws at once instead of
    // waiting for the event loop.
    previousStatus_ = host_.statusBar->PanelText(kStatusPanel);
    busyStatus_ = text;
    host_.statusBar->SetPanelText(kStatusPanel, text);
    host_.statusBar->repaint();
}

void OnlineResultsPage::RestoreStatus() {
    // The old text is put back only while the panel still shows the busy text, so a text set in
    // the meantime stays.
    if (host_.statusBar != nullptr && host_.statusBar->PanelText(kStatusPanel) == busyStatus_) {
        host_.statusBar->SetPanelText(kStatusPanel, previousStatus_);
    }
}

}  // namespace kalvo::ui
