#pragma once

// The "Processor" page: identification, clock, counts, the feature summary and the list of
// every standard feature with the description of the selected one, and the vendor picture.
// It shows a page of texts built without the window (cpu/ProcessorPage), so the command line's
// `info` and this page always agree.

#include <QIcon>
#include <QLabel>
#include <QTreeWidget>
#include <QWidget>

#include "cpu/ProcessorPage.h"
#include "ui/TPanel.h"

namespace kalvo::ui {

class ProcessorTab : public QWidget {
    Q_OBJECT

  public:
    // The details line after every detection, until a feature is selected.
    static constexpr const char* kSelectFeatureText = "(select a feature to see its description)";
    // The role under which each feature row keeps its hidden description.
    static constexpr int kDescriptionRole = Qt::UserRole + 1;

    explicit ProcessorTab(QWidget* parent = nullptr);

    // Fills every control from `page`. The list does not redraw until it is filled, and the
    // feature count is shown whatever happens on the way.
    void ShowPage(const cpu::ProcessorPage& page);
    // The details line under the list.
    void ShowDetails(const QString& text);

    TPanel* NamePanel;
    TPanel* IdFamilyPanel;
    TPanel* IdModelPanel;
    TPanel* IdSteppingPanel;
    TPanel* IdFamilyExtPanel;
    TPanel* IdModelExtPanel;
    TPanel* IdThermalPanel;
    TPanel* FeaturesPanel;
    TPanel* SpeedPanel;
    QLabel* LabelTB;
    TPanel* TBTEnabledPanel;
    TPanel* SocketsPanel;
    QLabel* LabelHT;
    TPanel* HTTEnabledPanel;
    TPanel* CoresPanel;
    TPanel* MaxCoresPanel;
    TPanel* ThreadsPanel;
    TPanel* MaxThreadsPanel;
    TPanel* FeatShortPanel;
    TPanel* VendorPanel;
    QTreeWidget* FeaturesListView;
    TPanel* CpuImagePanel;
    QLabel* CpuImage;
    QLabel* DetailsLabel;

  private:
    // The list's selection changed: the selected row's description, or nothing.
    void FeaturesListViewSelectItem();
    void AddFeatureRow(const cpu::FeatureRow& row);

    QIcon absentIcon_;
    QIcon presentIcon_;
};

}  // namespace kalvo::ui
