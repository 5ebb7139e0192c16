#pragma once

// The Online Results page's behaviour over the controls of OnlineTab: the download and reading
// of the score database into the list, the score views and the sort, the details of the
// selected result, the pop-up menu, and copying, visiting and deleting a result.

#include <QAction>
#include <QMenu>
#include <QObject>
#include <functional>

#include "online/DatabaseCopyFile.h"
#include "online/ResultsList.h"
#include "ui/OnlineDialogServices.h"
#include "ui/OnlineTab.h"
#include "ui/TDeleteForm.h"
#include "ui/TStatusBar.h"

class QUrl;

namespace kalvo::ui {

// What the page uses of the main window.
struct OnlineResultsHost {
    std::function<bool()> isBenchmarkMode;     // while a benchmark runs nothing is loaded
    std::function<QString()> processorName;    // the Processor tab's name field
    std::function<QString()> uploadUserName;   // the upload dialog's Name field
    std::function<void()> startBenchmark;      // "&Benchmark..."
    std::function<bool(const QUrl&)> openUrl;  // the desktop's "open"
    TStatusBar* statusBar = nullptr;           // progress texts go to its third panel
};

class OnlineResultsPage : public QObject {
    Q_OBJECT

  public:
    // `services.client` defaults to a Qt Network client with a 5 s read time-out;
    // `services.showError` shows the failures of the page's handlers (the general error report
    // by default). The page owns the database copy file: it is deleted with the page.
    OnlineResultsPage(OnlineTab& tab, TDeleteForm& deleteForm, OnlineResultsHost host,
                      OnlineDialogServices services, QObject* parent = nullptr);
    ~OnlineResultsPage() override;

    QMenu* PopupMenu1;
    QAction* MenuItem1;
    QAction* VisitOnline1;
    QMenu* View1;
    QAction* PerScore1;
    QAction* PerCore1;
    QAction* PerThread1;
    QMenu* Filter1;
    QAction* MySubmissions1;
    QAction* AllSubmissions1;
    QAction* CopyURI1;
    QAction* RefreshScores1;
    QAction* Delete1;
    QAction* ShowProperties1;

    const online::ResultsList& List() const { return list_; }
    const online::DatabaseCopyFile& CopyFile() const { return copy_; }

    // Handlers. Each may throw; the connections made by the page show the error.
    void RefreshScores1Click();
    void PerFilterClick();
    void ListView1ColumnClick(int column);
    void ListView1SelectItem();
    void SpeedButton1Click();  // Copy URI
    void SpeedButton2Click();  // Visit Page
    void SpeedButton3Click();  // Delete
    void ShowProperties1Click();
    void UpdateDetailsPanel();
    void ShowBusyStatus(const QString& text);
    void RestoreStatus();

  private:
    // Shows the rows of the list in its order, the selected row selected.
    void FillList();
    void ScrollToSelection();
    QString SelectedItemUrl() const;
    void Connect(QAction* action, void (OnlineResultsPage::*handler)());
    // Runs a handler; its error goes to the page's error report.
    void Guard(const std::function<void()>& handler);

    OnlineTab& tab_;
    TDeleteForm& deleteForm_;
    OnlineResultsHost host_;
    OnlineDialogServices services_;
    online::ResultsList list_;
    online::DatabaseCopyFile copy_;
    QString previousStatus_;
    QString busyStatus_;
    bool refreshing_ = false;
    int listHeight_ = 0;  // the list's designed height beside the details panel
};

}  // namespace kalvo::ui
