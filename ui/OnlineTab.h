#pragma once

// The "Online Results" page: the list of published results and the details of the selected
// one with its three management buttons. The page only holds and places the controls; the
// online results logic fills them.

#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

#include "ui/TLinkLabel.h"
#include "ui/TPanel.h"

namespace kalvo::ui {

class OnlineTab : public QWidget {
    Q_OBJECT

  public:
    explicit OnlineTab(QWidget* parent = nullptr);

    QTreeWidget* ListView1;
    TPanel* DetailsPanel;
    TPanel* IdNamePanel;
    TPanel* IdSpeedPanel;
    TPanel* IdDatePanel;
    TPanel* IdIndexPanel;
    TPanel* IdUserPanel;
    TLinkLabel* LinkLabel;
    TPanel* IdCoresPanel;
    TPanel* IdThreadsPanel;
    TPanel* IdVersionPanel;
    QToolButton* SpeedButton3;  // Delete
    QToolButton* SpeedButton2;  // Visit Page
    QToolButton* SpeedButton1;  // Copy URI
};

}  // namespace kalvo::ui
