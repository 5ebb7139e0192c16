#pragma once

// The window layout is drawn up in pixels at 96 dpi with an 11-pixel font. On a screen with
// another logical dpi every size grows or shrinks with it, and the font follows in points.

#include <QFont>
#include <QRect>

class QWidget;

namespace kalvo::ui {

// Logical dpi of the primary screen divided by 96.
double LayoutScale();
// A layout size in pixels at 96 dpi, scaled for the screen.
int Px(int pixels);
// Places `widget` at the scaled rectangle.
void Place(QWidget* widget, int left, int top, int width, int height);

// The font of the window and everything in it: the desktop's font face at the size of the
// 11-pixel layout font.
QFont WindowFont();

}  // namespace kalvo::ui
