/*
 * Builds the main menu bar in a fixed order and gives every menu and action the object name passed
 * to the helpers, so they can be found by name. The actions are children of `owner`, not of the
 * menus. Two exclusive action groups are kept: one empty one for items added later, and one that
 * turns the four diagram modes into radio items. Hints of the form "short|long" become a tool tip
 * and a status-bar text.
 */
#include "ui/TMainMenu.h"

#include <QMenuBar>
#include <QWidget>

namespace kalvo::ui {

namespace {

// Top-level menus name only the menu; their menu action keeps no name.
QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

QMenu* AddSubmenu(QMenu* parent, const char* name, const QString& caption) {
    QMenu* menu = parent->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    // The submenu's item in its parent is named as well, so it can be found as an action by the
    // same name.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

// An empty key sequence, the default, means no shortcut.
QAction* AddItem(QMenu* menu, QWidget* owner, const char* name, const QString& caption,
                 const QKeySequence& shortcut = {}) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    menu->addAction(action);
    return action;
}

QAction* AddCheckItem(QMenu* menu, QWidget* owner, const char* name, const QString& caption,
                      bool checked) {
    QAction* action = AddItem(menu, owner, name, caption);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

}  // namespace

QString ShortHint(const QString& hint) {
    // Takes everything before the first bar. Example: "Run|Starts the tests" gives "Run"; a hint
    // with no bar is returned whole.
    return hint.section(QLatin1Char('|'), 0, 0);
}

QString LongHint(const QString& hint) {
    // Takes everything after the first bar, so "a|b|c" gives "b|c"; with no bar it returns the
    // whole hint.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void SetHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(ShortHint(hint));
    widget->setStatusTip(LongHint(hint));
}

void SetHint(QAction* action, const QString& hint) {
    action->setToolTip(ShortHint(hint));
    action->setStatusTip(LongHint(hint));
}

TMainMenu::TMainMenu(QMenuBar* bar, QWidget* owner) {
    bar->setObjectName(QStringLiteral("MainMenu1"));

    File1 = AddMenu(bar, "File1", QStringLiteral("&File"));
    New1 = AddItem(File1, owner, "New1", QStringLiteral("&New"), QKeySequence(Qt::Key_F5));
    Open1 = AddSubmenu(File1, "Open1", QStringLiteral("&Open"));
    ExportLog1 = AddItem(File1, owner, "ExportLog1", QStringLiteral("&Export Log..."));
    File1->addSeparator();
    Exit1 = AddItem(File1, owner, "Exit1", QStringLiteral("E&xit"));
    // Exclusive, and empty here; the items added later join it through OpenGroup().
    openGroup_ = new QActionGroup(owner);
    openGroup_->setExclusive(true);

    Tests1 = AddMenu(bar, "Tests1", QStringLiteral("&Tests"));
    Start1 = AddItem(Tests1, owner, "Start1", QStringLiteral("&Run"), QKeySequence(Qt::Key_F9));
    // Start1 and End1 carry 1 and 0 in their data.
    Start1->setData(1);
    End1 = AddItem(Tests1, owner, "End1", QStringLiteral("&Stop"), QKeySequence(Qt::Key_Escape));
    End1->setData(0);
    Tests1->addSeparator();
    Benchmark1 = AddItem(Tests1, owner, "Benchmark1", QStringLiteral("&Benchmark..."));
    Affinity1 = AddItem(Tests1, owner, "Affinity1", QStringLiteral("&Affinity..."));
    Tests1->addSeparator();
    HighPriority1 =
        AddCheckItem(Tests1, owner, "HighPriority1", QStringLiteral("High &Priority"), true);
    // Neither hint set here contains a bar, so the tool tip and the status text are both the full
    // sentence.
    SetHint(
        HighPriority1,
        QStringLiteral("If checked, sets tests' priority to High (May affect other programs)."));

    Options1 = AddMenu(bar, "Options1", QStringLiteral("&Options"));
    ErrorChecks1 =
        AddCheckItem(Options1, owner, "ErrorChecks1", QStringLiteral("Error &Checks"), true);
    StopOnError1 =
        AddCheckItem(Options1, owner, "StopOnError1", QStringLiteral("Stop on &Error"), false);
    BeepOnError1 =
        AddCheckItem(Options1, owner, "BeepOnError1", QStringLiteral("&Beep on Error"), true);
    // Starts at 0 in the item's data.
    BeepOnError1->setData(0);
    Options1->addSeparator();
    Graph1 = AddSubmenu(Options1, "Graph1", QStringLiteral("&Diagram"));
    Mode1 = AddSubmenu(Graph1, "Mode1", QStringLiteral("&Mode"));
    modeGroup_ = new QActionGroup(owner);
    modeGroup_->setExclusive(true);
    Flat1 = AddCheckItem(Mode1, owner, "Flat1", QStringLiteral("&Flat Line"), true);
    Dots1 = AddCheckItem(Mode1, owner, "Dots1", QStringLiteral("&Dots (White)"), false);
    DotsBlue1 = AddCheckItem(Mode1, owner, "DotsBlue1", QStringLiteral("Dots (&Green)"), false);
    DotsHot1 = AddCheckItem(Mode1, owner, "DotsHot1", QStringLiteral("Dots (&Orange)"), false);
    // Grouping makes the modes radio items: checking one unchecks the others, and Flat1 starts
    // checked.
    for (QAction* mode : {Flat1, Dots1, DotsBlue1, DotsHot1}) {
        modeGroup_->addAction(mode);
    }
    Graph1->addSeparator();
    Clear1 = AddItem(Graph1, owner, "Clear1", QStringLiteral("&Clear"));
    Options1->addSeparator();
    AutoSaveLog1 =
        AddCheckItem(Options1, owner, "AutoSaveLog1", QStringLiteral("Auto Save &Logs"), false);
    SetHint(AutoSaveLog1,
            QStringLiteral("If checked, saves tests log file automatically on every 15 seconds."));

    Help1 = AddMenu(bar, "Help1", QStringLiteral("&Help"));
    Index1 = AddItem(Help1, owner, "Index1", QStringLiteral("&Explain Me..."));
    CompareOnline1 = AddItem(Help1, owner, "CompareOnline1", QStringLiteral("&Online Results..."));
    Help1->addSeparator();
    RunWebUpdate1 = AddItem(Help1, owner, "RunWebUpdate1", QStringLiteral("&Web Update..."));
    About1 = AddItem(Help1, owner, "About1", QStringLiteral("&About"));
}

}  // namespace kalvo::ui
