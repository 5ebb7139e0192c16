/*
 * Builds the "Tests and Results" page by creating each control at a fixed layout position, with
 * its caption, mnemonics and starting visibility. It holds no state or behaviour beyond that.
 * Schedules supplies the run-length choices that fill RunComboBox.
 */
#include "ui/TestsTab.h"

#include "ui/LayoutScale.h"
#include "ui/PageControls.h"
#include "ui/TMainMenu.h"

namespace kalvo::ui {

// The list is a function-local static built on the first call, and the same object is returned
// every time. A combo index therefore matches a position in this list.
const QStringList& TestsTab::Schedules() {
    static const QStringList kSchedules = {QStringLiteral("5 mins"),  QStringLiteral("30 mins"),
                                           QStringLiteral("1 hour"),  QStringLiteral("3 hours"),
                                           QStringLiteral("6 hours"), QStringLiteral("12 hours"),
                                           QStringLiteral("1 day"),   QStringLiteral("Forever")};
    return kSchedules;
}

TestsTab::TestsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet4"));

    TimeStartPanel =
        AddField(this, "TimeStartPanel", QStringLiteral("Started:"), 8, 10, 72, 8, 133);
    TimeEndPanel = AddField(this, "TimeEndPanel", QStringLiteral("Finished:"), 8, 34, 72, 32, 133);
    TimePanel = AddField(this, "TimePanel", QStringLiteral("Time elapsed:"), 216, 10, 292, 8, 85);
    ErrorPanel = AddField(this, "ErrorPanel", QStringLiteral("ERR occured:"), 216, 34, 292, 32, 85);
    // The error field starts out reading "None".
    ErrorPanel->SetCaption(QStringLiteral("None"));

    WorkPanel = Named(new TPanel(this), "WorkPanel");
    Place(WorkPanel, 8, 59, 369, 36);

    Panel2 = Named(new TPanel(this), "Panel2");
    Place(Panel2, 8, 104, 285, 70);
    RunMemo = AddLog(Panel2, "RunMemo");

    RunComboBox = Named(new QComboBox(this), "RunComboBox");
    RunComboBox->addItems(Schedules());
    Place(RunComboBox, 300, 118, 77, 21);
    // The buddy lets Alt+R move focus to the schedule box.
    RunLabel = AddLabel(this, "RunLabel", QStringLiteral("Scheduled &Run:"), 300, 102);
    RunLabel->setBuddy(RunComboBox);

    GoPanel = Named(new TPanel(this, TPanel::Bevel::bvNone), "GoPanel");
    Place(GoPanel, 300, 145, 77, 29);
    // The button sits inside the borderless GoPanel with a two-pixel margin on each side.
    GoButton = Named(new QPushButton(QStringLiteral("&GO"), GoPanel), "GoButton");
    Place(GoButton, 2, 2, 73, 25);
    // As the default button, Enter starts a run.
    GoButton->setDefault(true);

    // Shown only during a run, over the schedule box, level with the top of the run log.
    ThermalPanel = Named(new TPanel(this), "ThermalPanel");
    Place(ThermalPanel, 300, 59, 77, 36);
    ThermalPanel->hide();

    Panel1 = Named(new TPanel(this), "Panel1");
    Place(Panel1, 8, 182, 369, 83);
    LogMemo = AddLog(Panel1, "LogMemo");

    AutoStopCheckBox =
        Named(new QCheckBox(QStringLiteral("&Stop Tests on Error"), this), "AutoStopCheckBox");
    Place(AutoStopCheckBox, 8, 271, 145, 17);
    ScoreButton = Named(new QPushButton(QStringLiteral("S&core..."), this), "ScoreButton");
    Place(ScoreButton, 216, 271, 77, 25);
    // The Score button starts hidden.
    ScoreButton->hide();
    SaveButton = Named(new QPushButton(QStringLiteral("&Export..."), this), "SaveButton");
    Place(SaveButton, 300, 271, 77, 25);

    Panel6 = Named(new TPanel(this), "Panel6");
    Place(Panel6, 8, 304, 369, 33);
    PaintBox1 = Named(new TPaintBox(Panel6), "PaintBox1");
    // The diagram fills Panel6's contents, sized only here.
    PaintBox1->setGeometry(Panel6->contentsRect());
    SetHint(PaintBox1, QString::fromLatin1(kDiagramHint));
}

}  // namespace kalvo::ui
