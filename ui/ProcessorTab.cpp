/*
 * Builds the Processor page on a fixed grid and fills it from a prebuilt cpu::ProcessorPage. The
 * constructor places the fields through the Third, Half and Full helpers over AddField, finds two
 * caption labels again by their buddy, and connects the feature list's selection to the details
 * line. ShowPage writes every caption, rebuilds the feature list with present or absent icons and
 * stores each row's description under kDescriptionRole; selecting a row reads it back into
 * DetailsLabel. A ListRedraw guard stops the list from repainting during the fill and writes the
 * feature count when ShowPage returns.
 */
#include "ui/ProcessorTab.h"

#include <QPalette>

#include "ui/Artwork.h"
#include "ui/LayoutScale.h"
#include "ui/PageControls.h"

namespace kalvo::ui {

namespace {

// The grid of the identification rows (three columns) and of the rows below them (two).
constexpr int kRowTop = 8;
// Rows are numbered from 1: row 1 starts at 8 and each next row is 23 lower, so row 9 starts at 8
// + 8 * 23 = 192.
constexpr int kRowStep = 23;
constexpr int kFullWidth = 305;
// Three columns of 50-wide fields; the last one, at 327, ends at 377, the same right edge as the
// list and the details line (8 + 369).
constexpr int kThirdLabel[] = {8, 136, 264};
constexpr int kThirdField[] = {72, 200, 327};
constexpr int kThirdWidth = 50;
// Two columns of 80-wide fields; the right one, at 297, also ends at 377.
constexpr int kHalfLabel[] = {8, 184};
constexpr int kHalfField[] = {72, 297};
constexpr int kHalfWidth = 80;
// The list starts 24 below row 9 (192). With height 76, the details line under it starts at 216 +
// 76 + 6 = 298.
constexpr int kListTop = 216;
constexpr int kListHeight = 76;

int RowTop(int row) {
    return kRowTop + (row - 1) * kRowStep;
}

// As in Half and Full, the label is placed 2 lower than its field so the two texts line up.
TPanel* Third(QWidget* parent, const char* name, const char* label, int row, int column) {
    return AddField(parent, name, QString::fromLatin1(label), kThirdLabel[column], RowTop(row) + 2,
                    kThirdField[column], RowTop(row), kThirdWidth);
}

TPanel* Half(QWidget* parent, const char* name, const char* label, int row, int column) {
    return AddField(parent, name, QString::fromLatin1(label), kHalfLabel[column], RowTop(row) + 2,
                    kHalfField[column], RowTop(row), kHalfWidth);
}

// A field across the whole width: the first third-column positions, 305 wide, from 72 to 377.
TPanel* Full(QWidget* parent, const char* name, const char* label, int row) {
    return AddField(parent, name, QString::fromLatin1(label), kThirdLabel[0], RowTop(row) + 2,
                    kThirdField[0], RowTop(row), kFullWidth);
}

// Looks among the direct children for the caption AddField tied to `field` and renames it,
// replacing the name AddField gave it (for example "TBTEnabledLabel" becomes "LabelTB"). Returns
// nullptr when no label has that buddy.
QLabel* LabelOf(QWidget* parent, TPanel* field, const char* name) {
    for (auto* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == field) {
            label->setObjectName(QString::fromLatin1(name));
            return label;
        }
    }
    return nullptr;
}

// Restores the list's redrawing and shows the count of present features when it goes out of
// scope, also when filling the page failed half way.
class ListRedraw {
  public:
    ListRedraw(QTreeWidget* list, TPanel* count, const QString& text)
        : list_(list), count_(count), text_(text) {
        // Repainting stops as soon as the guard exists and starts again only in the destructor.
        list_->setUpdatesEnabled(false);
    }
    ~ListRedraw() {
        list_->setUpdatesEnabled(true);
        // The count text was taken when the guard was made, so the feature count is shown even if
        // filling stops with an exception.
        count_->SetCaption(text_);
    }
    ListRedraw(const ListRedraw&) = delete;
    ListRedraw& operator=(const ListRedraw&) = delete;

  private:
    QTreeWidget* list_;
    TPanel* count_;
    QString text_;
};

}  // namespace

// Both icons are loaded once and shared by every feature row.
ProcessorTab::ProcessorTab(QWidget* parent)
    : QWidget(parent),
      absentIcon_(SmallPicture(SmallImage::siFeatureAbsent)),
      presentIcon_(SmallPicture(SmallImage::siFeaturePresent)) {
    setObjectName(QStringLiteral("TabSheet1"));

    NamePanel = Full(this, "NamePanel", "Identifier:", 1);
    IdFamilyPanel = Third(this, "IdFamilyPanel", "Family:", 2, 0);
    IdModelPanel = Third(this, "IdModelPanel", "Model:", 2, 1);
    IdSteppingPanel = Third(this, "IdSteppingPanel", "Stepping:", 2, 2);
    IdFamilyExtPanel = Third(this, "IdFamilyExtPanel", "Ext Family:", 3, 0);
    IdModelExtPanel = Third(this, "IdModelExtPanel", "Ext Model:", 3, 1);
    IdThermalPanel = Third(this, "IdThermalPanel", "Thermal:", 3, 2);
    FeaturesPanel = Full(this, "FeaturesPanel", "Mnemonic:", 4);
    FeaturesPanel->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SpeedPanel = Half(this, "SpeedPanel", "~MHz:", 5, 0);
    TBTEnabledPanel = Half(this, "TBTEnabledPanel", "Turbo Boost:", 5, 1);
    // Called right after Half has made the caption. ShowPage later rewrites this label's text and
    // enables or disables it.
    LabelTB = LabelOf(this, TBTEnabledPanel, "LabelTB");
    SocketsPanel = Half(this, "SocketsPanel", "Sockets:", 6, 0);
    HTTEnabledPanel = Half(this, "HTTEnabledPanel", "Hyper-Threading:", 6, 1);
    LabelHT = LabelOf(this, HTTEnabledPanel, "LabelHT");
    CoresPanel = Half(this, "CoresPanel", "Cores:", 7, 0);
    MaxCoresPanel = Half(this, "MaxCoresPanel", "Max Physical Cores:", 7, 1);
    ThreadsPanel = Half(this, "ThreadsPanel", "Threads:", 8, 0);
    MaxThreadsPanel = Half(this, "MaxThreadsPanel", "Max Cache Threads:", 8, 1);
    FeatShortPanel = Half(this, "FeatShortPanel", "Features:", 9, 0);
    VendorPanel = Half(this, "VendorPanel", "Vendor Identifier:", 9, 1);

    FeaturesListView = Named(new QTreeWidget(this), "FeaturesListView");
    Place(FeaturesListView, 8, kListTop, 285, kListHeight);
    FeaturesListView->setColumnCount(1);
    FeaturesListView->setHeaderHidden(true);
    FeaturesListView->setRootIsDecorated(false);
    FeaturesListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FeaturesListView->setSelectionMode(QAbstractItemView::SingleSelection);
    FeaturesListView->setIconSize(QSize(Px(16), Px(16)));
    // The selected row stays marked while the list does not have the focus.
    QPalette keepSelection = FeaturesListView->palette();
    // The inactive highlight colours are copied from the active ones.
    keepSelection.setColor(QPalette::Inactive, QPalette::Highlight,
                           keepSelection.color(QPalette::Active, QPalette::Highlight));
    keepSelection.setColor(QPalette::Inactive, QPalette::HighlightedText,
                           keepSelection.color(QPalette::Active, QPalette::HighlightedText));
    FeaturesListView->setPalette(keepSelection);
    connect(FeaturesListView, &QTreeWidget::itemSelectionChanged, this,
            &ProcessorTab::FeaturesListViewSelectItem);

    CpuImagePanel = Named(new TPanel(this), "CpuImagePanel");
    Place(CpuImagePanel, 301, kListTop, 76, kListHeight);
    CpuImagePanel->SetColor(Qt::white);
    CpuImage = Named(new QLabel(CpuImagePanel), "CpuImage");
    // The picture label fills the inside of the white panel, and its image is centred.
    CpuImage->setGeometry(CpuImagePanel->contentsRect());
    CpuImage->setAlignment(Qt::AlignCenter);

    DetailsLabel = Named(new QLabel(this), "DetailsLabel");
    Place(DetailsLabel, 8, kListTop + kListHeight + 6, 369, 30);
    DetailsLabel->setAlignment(Qt::AlignCenter);
    DetailsLabel->setWordWrap(true);
    // Descriptions are shown as plain text, never read as mark-up.
    DetailsLabel->setTextFormat(Qt::PlainText);
}

void ProcessorTab::ShowPage(const cpu::ProcessorPage& page) {
    // The guard is made before clear(), so clearing and refilling the list happen without
    // repaints.
    const ListRedraw redraw(FeaturesListView, FeatShortPanel, page.featureCount);
    FeaturesListView->clear();

    NamePanel->SetCaption(page.name);
    IdFamilyPanel->SetCaption(page.family);
    IdFamilyExtPanel->SetCaption(page.extFamily);
    IdModelPanel->SetCaption(page.model);
    IdModelExtPanel->SetCaption(page.extModel);
    IdSteppingPanel->SetCaption(page.stepping);
    IdThermalPanel->SetCaption(page.thermal);
    VendorPanel->SetCaption(page.vendor);
    FeaturesPanel->SetCaption(page.mnemonic);
    // The tool tip shows the whole mnemonic line when the field is too narrow for it.
    FeaturesPanel->setToolTip(page.mnemonic);
    TBTEnabledPanel->SetCaption(page.turbo);
    HTTEnabledPanel->SetCaption(page.hyperThreading);
    SpeedPanel->SetCaption(page.speed);

    CpuImage->setPixmap(VendorPicture(page.vendorPicture, Px(kVendorPictureSize)));
    LabelTB->setText(page.turboLabel);
    // The turbo label's text changes from page to page, so its size is fitted again to the new
    // text.
    LabelTB->adjustSize();
    LabelTB->setEnabled(page.turboLabelEnabled);
    LabelHT->setEnabled(page.hyperThreadingLabelEnabled);

    // Rows are added in the order the page lists them.
    for (const cpu::FeatureRow& row : page.features) {
        AddFeatureRow(row);
    }

    SocketsPanel->SetCaption(page.sockets);
    MaxCoresPanel->SetCaption(page.maxPhysicalCores);
    MaxThreadsPanel->SetCaption(page.maxCacheThreads);
    CoresPanel->SetCaption(page.cores);
    ThreadsPanel->SetCaption(page.threads);
}

void ProcessorTab::ShowDetails(const QString& text) {
    DetailsLabel->setText(text);
}

void ProcessorTab::AddFeatureRow(const cpu::FeatureRow& row) {
    // Making the item with the view as its parent appends it as a new top-level row.
    auto* item = new QTreeWidgetItem(FeaturesListView, {row.caption});
    item->setIcon(0, row.present ? presentIcon_ : absentIcon_);
    // The description is kept in the item under a custom role and is not shown in the row.
    item->setData(0, kDescriptionRole, row.description);
    // Screen readers get present or absent as text, because otherwise only the icon tells them
    // apart.
    item->setData(0, Qt::AccessibleDescriptionRole,
                  row.present ? QStringLiteral("present") : QStringLiteral("absent"));
}

void ProcessorTab::FeaturesListViewSelectItem() {
    const QList<QTreeWidgetItem*> selected = FeaturesListView->selectedItems();
    // The list allows one selection, so the first selected item is the only one; an empty
    // selection clears the details line.
    ShowDetails(selected.isEmpty() ? QString()
                                   : selected.first()->data(0, kDescriptionRole).toString());
}

}  // namespace kalvo::ui
