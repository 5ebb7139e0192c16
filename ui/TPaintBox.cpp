/*
 * Shows a QImage unscaled at the top-left corner, or fills the widget with the palette's base
 * colour while no image is set.
 */
#include "ui/TPaintBox.h"

#include <QPainter>

namespace kalvo::ui {

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
    // Qt skips erasing the background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::SetImage(const QImage& image) {
    image_ = image;
    update();
}

void TPaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (image_.isNull()) {
        painter.fillRect(rect(), palette().color(QPalette::Base));
        return;
    }
    painter.drawImage(QPoint(0, 0), image_);
}

}  // namespace kalvo::ui
