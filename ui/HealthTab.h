#pragma once

// The "Status and Health" page: the manufacturer's and the current maximum temperature, the
// verdict line and eleven yes/no indicators. The page only holds and places the controls; the
// run controller computes what they show.

#include <QWidget>
#include <vector>

#include "ui/TPanel.h"

namespace kalvo::ui {

class HealthTab : public QWidget {
    Q_OBJECT

  public:
    explicit HealthTab(QWidget* parent = nullptr);

    TPanel* CpuMaxTempPanel;
    TPanel* CpuTempPanel;
    TPanel* HealthPanel;
    TPanel* IsRunningPanel;
    TPanel* IsErrorOccurPanel;
    TPanel* IsTempCriticalPanel;
    TPanel* IsAllCoresPanel;
    TPanel* IsChecksOnPanel;
    TPanel* IsScheduleOnPanel;
    TPanel* IsHighPrioPanel;
    TPanel* IsHTEnabledPanel;
    TPanel* IsAutoLogsPanel;
    TPanel* IsLastVerPanel;
};

}  // namespace kalvo::ui
