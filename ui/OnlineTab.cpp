/*
 * Builds the Online Results page: a two-column list of results and, under it, a details panel of
 * sunken fields on a fixed row grid with three hidden management buttons. The constructor only
 * creates and places the controls and stores each one in its public member. It connects no
 * signals, so filling the fields, showing the buttons and reacting to the list are left to other
 * code. Until then the fields hold placeholder captions: "..." in each field and a waiting message
 * in the name field.
 */
#include "ui/OnlineTab.h"

#include <QHeaderView>

#include "ui/Artwork.h"
#include "ui/LayoutScale.h"
#include "ui/PageControls.h"
#include "ui/TMainMenu.h"

namespace kalvo::ui {

namespace {

// The details panel: Name across the top, then a left and a right column of fields.
constexpr int kDetailsTop = 196;
constexpr int kDetailsHeight = 141;
// Each details row is 23 layout pixels below the one before, so the field of row r starts at 8 + r
// * 23; for example, row 4 (Owner) starts at 100.
constexpr int kRowHeight = 23;
// Left column: the label is at x 6 and a 150-wide field at x 50 ends at 200, before the right
// column's label at 210. The right field at 255 and 105 wide ends at 360, inside the 369-wide
// panel.
constexpr int kLeftLabel = 6;
constexpr int kLeftField = 50;
constexpr int kLeftWidth = 150;
constexpr int kRightLabel = 210;
constexpr int kRightField = 255;
constexpr int kRightWidth = 105;

// Makes a flat 23×22 tool button at (left, top) in layout pixels with the given manage icon. The
// full hint goes to SetHint, and ShortHint of it becomes the accessible name.
QToolButton* AddButton(QWidget* parent, const char* name, ManageImage image, const QString& hint,
                       int left, int top) {
    auto* button = Named(new QToolButton(parent), name);
    button->setAutoRaise(true);
    button->setIcon(ManageIcon(image));
    Place(button, left, top, 23, 22);
    SetHint(button, hint);
    button->setAccessibleName(ShortHint(hint));
    // The button starts hidden, and nothing in this page shows it.
    button->hide();
    return button;
}

}  // namespace

OnlineTab::OnlineTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet2"));

    ListView1 = Named(new QTreeWidget(this), "ListView1");
    Place(ListView1, 8, 8, 369, 182);
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("Processor Name"), QStringLiteral("Score")});
    // Only the Score header is right-aligned here; the cells of the rows get their alignment from
    // the code that adds them.
    ListView1->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // The widths 270 + 75 = 345 leave 24 of the list's 369 layout pixels.
    ListView1->setColumnWidth(0, Px(270));
    ListView1->setColumnWidth(1, Px(75));
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setIconSize(QSize(Px(16), Px(16)));
    // With a custom policy the list only emits customContextMenuRequested; no menu is connected
    // here.
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);

    DetailsPanel = Named(new TPanel(this), "DetailsPanel");
    Place(DetailsPanel, 8, kDetailsTop, 369, kDetailsHeight);
    QWidget* d = DetailsPanel;

    // The Name field is row 0 at top 8 and 305 wide, from x 50 to 355. Its label sits 2 lower so
    // its text lines up with the field's text.
    IdNamePanel =
        AddField(d, "IdNamePanel", QStringLiteral("Name:"), kLeftLabel, 10, kLeftField, 8, 305);
    IdNamePanel->SetCaption(QStringLiteral("Please wait, downloading online database..."));

    // The pointer-to-member lets one loop create every remaining field and store it in its own
    // member.
    struct Field {
        TPanel* OnlineTab::*panel;
        const char* name;
        const char* label;
        bool left;
        int row;
    };
    const Field fields[] = {
        {&OnlineTab::IdSpeedPanel, "IdSpeedPanel", "Speed:", true, 1},
        {&OnlineTab::IdDatePanel, "IdDatePanel", "Date:", true, 2},
        {&OnlineTab::IdIndexPanel, "IdIndexPanel", "Index:", true, 3},
        {&OnlineTab::IdUserPanel, "IdUserPanel", "Owner:", true, 4},
        {&OnlineTab::IdCoresPanel, "IdCoresPanel", "Cores:", false, 1},
        {&OnlineTab::IdThreadsPanel, "IdThreadsPanel", "Threads:", false, 2},
        {&OnlineTab::IdVersionPanel, "IdVersionPanel", "Kalvo:", false, 3},
    };
    for (const Field& field : fields) {
        // Example: Cores is row 1 on the right, so its field is at top 31 and x 255, and its label
        // is at top 33 and x 210.
        const int top = 8 + field.row * kRowHeight;
        TPanel* panel = AddField(d, field.name, QString::fromLatin1(field.label),
                                 field.left ? kLeftLabel : kRightLabel, top + 2,
                                 field.left ? kLeftField : kRightField, top,
                                 field.left ? kLeftWidth : kRightWidth);
        panel->SetCaption(QStringLiteral("..."));
        this->*field.panel = panel;
    }
    // The Owner field's own caption is emptied because the link label placed inside it shows the
    // owner.
    IdUserPanel->SetCaption(QString());
    LinkLabel = Named(new TLinkLabel(IdUserPanel), "LinkLabel");
    LinkLabel->SetCaption(QStringLiteral("..."));
    LinkLabel->SetUnderlineLinks(false);
    // The link is centred using the sizes the panel and the label have at this point.
    LinkLabel->move((IdUserPanel->width() - LinkLabel->width()) / 2,
                    (IdUserPanel->height() - LinkLabel->height()) / 2);

    // The Manage row is row 4 of the right column, top 100. Its buttons are 26 apart at x 255, 281
    // and 307; the last one, 23 wide, ends at 330.
    const int manageTop = 8 + 4 * kRowHeight;
    AddLabel(d, "ManageLabel", QStringLiteral("Manage:"), kRightLabel, manageTop + 4);
    SpeedButton3 = AddButton(d, "SpeedButton3", ManageImage::miDelete,
                             QStringLiteral("Delete|Deletes the selected item by using a password "
                                            "confirmation."),
                             kRightField, manageTop);
    SpeedButton2 = AddButton(d, "SpeedButton2", ManageImage::miVisit,
                             QStringLiteral("Visit Page|Opens default browser to Online Database "
                                            "page for this item."),
                             kRightField + 26, manageTop);
    SpeedButton1 = AddButton(d, "SpeedButton1", ManageImage::miCopy,
                             QStringLiteral("Copy URI|Places a link to Online Database page for "
                                            "this item in clipboard."),
                             kRightField + 52, manageTop);
}

}  // namespace kalvo::ui
