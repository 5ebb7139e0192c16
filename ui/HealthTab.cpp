/*
 * Lays out the Status and Health page from two row tables. It places the temperature rows, then a
 * verdict panel, then the indicator rows, each row being a caption and a field panel made by
 * AddField. Each Row names a HealthTab member through a pointer to member, so the constructor's
 * loops store each created panel straight into that member. Rows are kRowHeight apart, and every
 * position is in layout pixels before scaling.
 */
#include "ui/HealthTab.h"

#include "ui/LayoutScale.h"
#include "ui/PageControls.h"

namespace kalvo::ui {

namespace {

// Rows of the page from the top, in layout pixels: the two temperatures, the verdict, then the
// indicators one under the other.
constexpr int kLabelLeft = 8;
constexpr int kFieldLeft = 312;
constexpr int kFieldWidth = 65;
constexpr int kRowHeight = 21;
constexpr int kFirstTemperatureTop = 8;
constexpr int kHealthTop = 54;
constexpr int kHealthHeight = 40;
// Example: the second temperature row starts at 29 and ends at 50, and the verdict panel spans 54
// to 94. That leaves 8 pixels before the first indicator at 102.
constexpr int kFirstIndicatorTop = 102;

struct Row {
    // Pointer to a TPanel* member of HealthTab, assigned through this->*panel.
    TPanel* HealthTab::*panel;
    const char* name;
    const char* caption;
};

const Row kTemperatures[] = {
    {&HealthTab::CpuMaxTempPanel, "CpuMaxTempPanel",
     "Maximum temperature according to manufacturer (\u00B0C):"},
    {&HealthTab::CpuTempPanel, "CpuTempPanel", "Currently detected maximum Processor Temperature:"},
};

const Row kIndicators[] = {
    {&HealthTab::IsRunningPanel, "IsRunningPanel",
     "Indicator whether Fast Fourier Transforms are running:"},
    {&HealthTab::IsErrorOccurPanel, "IsErrorOccurPanel",
     "Indicator whether any ERROR-s were detected so far:"},
    {&HealthTab::IsTempCriticalPanel, "IsTempCriticalPanel",
     "Indicator whether temperature is near CRITICAL level:"},
    {&HealthTab::IsAllCoresPanel, "IsAllCoresPanel",
     "Indicator whether tests are using ALL possible CPU-s:"},
    {&HealthTab::IsChecksOnPanel, "IsChecksOnPanel",
     "Indicator whether Results are checked for ERROR-s:"},
    {&HealthTab::IsScheduleOnPanel, "IsScheduleOnPanel",
     "Indicator whether scheduled execution is TIME-limited:"},
    {&HealthTab::IsHighPrioPanel, "IsHighPrioPanel",
     "Indicator whether tests are performing at High Priority:"},
    {&HealthTab::IsHTEnabledPanel, "IsHTEnabledPanel",
     "Indicator whether the Processor has any Logical CPU-s:"},
    {&HealthTab::IsAutoLogsPanel, "IsAutoLogsPanel",
     "Indicator whether the LOG file is saved automatically:"},
    {&HealthTab::IsLastVerPanel, "IsLastVerPanel",
     "Indicator whether the latest Kalvo version is used now:"},
};

}  // namespace

HealthTab::HealthTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet5"));
    int top = kFirstTemperatureTop;
    for (const Row& row : kTemperatures) {
        // Stores the panel that AddField returns in the member this row names, then moves top down
        // by one row.
        this->*row.panel = AddField(this, row.name, QString::fromUtf8(row.caption), kLabelLeft,
                                    top + 2, kFieldLeft, top, kFieldWidth);
        top += kRowHeight;
    }
    HealthPanel = Named(new TPanel(this), "HealthPanel");
    // The verdict panel runs from the caption column to the right edge of the fields: 312 + 65 - 8
    // = 369 pixels wide.
    Place(HealthPanel, kLabelLeft, kHealthTop, kFieldLeft + kFieldWidth - kLabelLeft,
          kHealthHeight);
    // The indicators restart at a fixed top instead of continuing from the temperatures, so the
    // gap around the verdict panel is kept.
    top = kFirstIndicatorTop;
    for (const Row& row : kIndicators) {
        this->*row.panel = AddField(this, row.name, QString::fromUtf8(row.caption), kLabelLeft,
                                    top + 2, kFieldLeft, top, kFieldWidth);
        top += kRowHeight;
    }
}

}  // namespace kalvo::ui
