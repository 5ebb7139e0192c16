/*
 * Reports one error text in a modal critical message box titled with the application title, with
 * an OK button only.
 */
#include "ui/GeneralError.h"

#include <QMessageBox>

namespace kalvo::ui {

void ShowGeneralError(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle), text,
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("GeneralError"));
    // Plain text makes any markup in an error message appear literally instead of being rendered.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace kalvo::ui
