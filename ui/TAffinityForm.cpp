/*
 * Lets the user choose a 32-bit processor mask with 32 check boxes, where bit n belongs to the box
 * named "cbCPU n". SetMask writes a mask into the boxes and SelectedMask reads it back. OK accepts
 * only when at least one box is checked, while Cancel rejects at once. EnableCheckedOnly and
 * SetOkEnabled let the caller limit what the user can change.
 */
#include "ui/TAffinityForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/GeneralError.h"

namespace kalvo::ui {

TAffinityForm::TAffinityForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AffinityForm"));
    setWindowTitle(QStringLiteral("Test Affinity"));
    auto* label = new QLabel(
        QStringLiteral(
            "The Test Affinity setting controls which CPUs the Stress Tests will be allowed to "
            "execute on."),
        this);
    label->setWordWrap(true);

    // Four columns of eight: column k holds processors 8k to 8k + 7 from top to bottom.
    auto* grid = new QGridLayout;
    for (int n = 0; n < 32; ++n) {
        auto* box = new QCheckBox(QStringLiteral("CPU %1").arg(n), this);
        box->setObjectName(QStringLiteral("cbCPU%1").arg(n));
        // Row n % 8, column n / 8: for example, CPU 13 goes to row 5 of column 1.
        grid->addWidget(box, n % 8, n / 8);
        boxes_[n] = box;
    }

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("Button1"));
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    // OK goes through Button1Click instead of accept() so that an empty selection can be refused.
    connect(ok_, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog keeps the fixed size its layout needs and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::uint32_t TAffinityForm::SelectedMask() const {
    std::uint32_t mask = 0;
    for (int n = 0; n < 32; ++n) {
        // Boxes are found again by object name, and a box that is not found counts as unchecked.
        // Example: with CPU 0 and CPU 3 checked, the mask is 1 + 8 = 9.
        const auto* box = findChild<QCheckBox*>(QStringLiteral("cbCPU%1").arg(n));
        if (box != nullptr && box->isChecked()) {
            // An unsigned 32-bit one keeps the shift by 31 well defined.
            mask |= std::uint32_t{1} << n;
        }
    }
    return mask;
}

void TAffinityForm::SetMask(std::uint32_t mask) {
    for (int n = 0; n < 32; ++n) {
        // Bit n of `mask` sets box n, and every box is written, so any box whose bit is 0 is
        // unchecked.
        boxes_[n]->setChecked((mask >> n) & 1u);
    }
}

void TAffinityForm::EnableCheckedOnly() {
    for (QCheckBox* box : boxes_) {
        // Checked boxes stay enabled and unchecked ones are disabled, so the user can only remove
        // processors from the mask.
        box->setEnabled(box->isChecked());
    }
}

void TAffinityForm::SetOkEnabled(bool enabled) {
    ok_->setEnabled(enabled);
}

void TAffinityForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first box gets the focus after the base class has handled the show event.
    boxes_[0]->setFocus();
}

void TAffinityForm::Button1Click() {
    if (SelectedMask() == 0) {
        // The error is shown and the dialog stays open.
        ShowGeneralError(this, QStringLiteral("You have to select at least one processor"));
        return;
    }
    accept();
}

}  // namespace kalvo::ui
