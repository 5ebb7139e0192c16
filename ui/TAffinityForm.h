#pragma once

// "Test Affinity": which logical processors the stress test runs on, one check box per
// processor number (bit n of the mask = "CPU n"). The selection lives only in the boxes; the
// dialog is created once and kept, so it persists between openings of one program run.

#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;
class QPushButton;

namespace kalvo::ui {

class TAffinityForm : public QDialog {
    Q_OBJECT

  public:
    explicit TAffinityForm(QWidget* parent = nullptr);

    std::uint32_t SelectedMask() const;
    void SetMask(std::uint32_t mask);
    // Every box becomes enabled exactly when it is checked: after a detection, the processors
    // the machine does not have stay cleared and greyed.
    void EnableCheckedOnly();
    // OK is available only outside a benchmark.
    void SetOkEnabled(bool enabled);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Button1Click();

    std::array<QCheckBox*, 32> boxes_{};
    QPushButton* ok_ = nullptr;
};

}  // namespace kalvo::ui
