#pragma once

// The main window's menu bar: every item with its caption, shortcut, check mark and hint as
// the window starts. The window connects the items to its handlers. Checkable items change
// their check mark before their handler runs.

#include <QAction>
#include <QActionGroup>
#include <QMenu>

class QMenuBar;

namespace kalvo::ui {

class TMainMenu {
  public:
    // Builds the menus into `bar`; the actions belong to `owner`.
    TMainMenu(QMenuBar* bar, QWidget* owner);

    // The radio items of the processors are made by New; they join this group.
    QActionGroup* OpenGroup() const { return openGroup_; }

    QMenu* File1;
    QAction* New1;
    QMenu* Open1;
    QAction* ExportLog1;
    QAction* Exit1;

    QMenu* Tests1;
    QAction* Start1;  // data (Tag) 1
    QAction* End1;    // data (Tag) 0
    QAction* Benchmark1;
    QAction* Affinity1;
    QAction* HighPriority1;

    QMenu* Options1;
    QAction* ErrorChecks1;
    QAction* StopOnError1;
    QAction* BeepOnError1;  // data (Tag) 1 when the error sound file was missing at start-up
    QMenu* Graph1;
    QMenu* Mode1;
    QAction* Flat1;
    QAction* Dots1;
    QAction* DotsBlue1;
    QAction* DotsHot1;
    QAction* Clear1;
    QAction* AutoSaveLog1;

    QMenu* Help1;
    QAction* Index1;
    QAction* CompareOnline1;
    QAction* RunWebUpdate1;
    QAction* About1;

  private:
    QActionGroup* openGroup_;
    QActionGroup* modeGroup_;
};

// Splits a hint "short|long" into the tool tip (before the bar) and the status-bar text (after
// it); a hint without a bar is both.
QString ShortHint(const QString& hint);
QString LongHint(const QString& hint);
void SetHint(QWidget* widget, const QString& hint);
void SetHint(QAction* action, const QString& hint);

}  // namespace kalvo::ui
