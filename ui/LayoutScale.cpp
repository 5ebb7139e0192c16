/*
 * Converts layout pixels, designed for 96 dpi, into widget pixels for the primary screen's logical
 * dpi, and supplies the window font at a fixed point size.
 */
#include "ui/LayoutScale.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace kalvo::ui {

namespace {
constexpr double kDesignDpi = 96.0;
// 11 pixels at 96 dpi.
constexpr double kWindowFontPoints = 8.25;
}  // namespace

double LayoutScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen, or a logical dpi of zero or less, layouts keep their design size.
    if (screen == nullptr || screen->logicalDotsPerInchY() <= 0) {
        return 1.0;
    }
    // Example: 120 dpi gives a scale of 1.25.
    return screen->logicalDotsPerInchY() / kDesignDpi;
}

int Px(int pixels) {
    // lround rounds halves away from zero, so at scale 1.25 Px(10) is 12.5 and becomes 13.
    return static_cast<int>(std::lround(pixels * LayoutScale()));
}

void Place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

QFont WindowFont() {
    QFont font = QApplication::font();
    font.setPointSizeF(kWindowFontPoints);
    return font;
}

}  // namespace kalvo::ui
