#pragma once

// The "Tests and Results" page: the run's times and state, the run log and results log, the
// schedule, GO, the error auto stop, Score, Export and the performance diagram. The page only
// holds and places the controls; the window and the run controller drive them.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "ui/TLogMemo.h"
#include "ui/TPaintBox.h"
#include "ui/TPanel.h"

namespace kalvo::ui {

class TestsTab : public QWidget {
    Q_OBJECT

  public:
    // The diagram's hint: the tool tip before the bar, the status-bar text after it.
    static constexpr const char* kDiagramHint =
        "Performance History|Shows total performance in Fourier Transforms per second.";
    // The schedules of RunComboBox, in order; the last one has no end.
    static const QStringList& Schedules();

    explicit TestsTab(QWidget* parent = nullptr);

    TPanel* TimeStartPanel;
    TPanel* TimeEndPanel;
    TPanel* TimePanel;
    TPanel* ErrorPanel;
    TPanel* WorkPanel;
    TPanel* ThermalPanel;
    TPanel* Panel2;
    TLogMemo* RunMemo;
    QLabel* RunLabel;
    QComboBox* RunComboBox;
    TPanel* GoPanel;
    QPushButton* GoButton;
    TPanel* Panel1;
    TLogMemo* LogMemo;
    QCheckBox* AutoStopCheckBox;
    QPushButton* ScoreButton;
    QPushButton* SaveButton;
    TPanel* Panel6;
    TPaintBox* PaintBox1;
};

}  // namespace kalvo::ui
