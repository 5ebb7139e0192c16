/*
 * Checks TAffinityForm's 32 processor check boxes, named cbCPU0 to cbCPU31, through SetMask,
 * EnableCheckedOnly and SelectedMask. It also checks that Button1 refuses an empty choice with a
 * message box and leaves the dialog open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "ui/TAffinityForm.h"

namespace kalvo::ui {
namespace {

// Finds a box by object name: "cbCPU" followed by its index.
QCheckBox* Box(TAffinityForm& form, int n) {
    return form.findChild<QCheckBox*>(QStringLiteral("cbCPU%1").arg(n));
}

TEST(TAffinityForm, AfterDetectionOnlyTheMachinesProcessorsAreChosenAndEnabled) {
    TAffinityForm form;
    form.SetMask(0b1111);
    form.EnableCheckedOnly();
    EXPECT_EQ(form.SelectedMask(), 0b1111u);
    for (int n = 0; n < 32; ++n) {
        EXPECT_EQ(Box(form, n)->isChecked(), n < 4) << n;
        EXPECT_EQ(Box(form, n)->isEnabled(), n < 4) << n;
    }
    EXPECT_EQ(Box(form, 9)->text(), "CPU 9");
}

TEST(TAffinityForm, AnEmptyChoiceIsRefusedAndTheDialogStaysOpen) {
    TAffinityForm form;
    form.SetMask(0b11);
    form.show();
    form.SetMask(0);
    QString shown;
    // The zero-delay timer fires inside the message box's own event loop, which starts on the
    // click below; it reads the box's text and dismisses it.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    form.findChild<QPushButton*>("Button1")->click();
    EXPECT_EQ(shown, "You have to select at least one processor");
    EXPECT_TRUE(form.isVisible());
    // Nothing accepted or rejected the dialog, so its result is still 0.
    EXPECT_EQ(form.result(), 0);
    form.SetMask(0b10);
    form.findChild<QPushButton*>("Button1")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace kalvo::ui
