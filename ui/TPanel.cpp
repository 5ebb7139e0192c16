/*
 * A QFrame whose bevel is chosen at construction. Paint fills the panel with its own colour, or
 * its parent's, and draws the caption on one line, elided at the right inside a 2-pixel margin.
 * QFrame then draws the bevel over it. The colour and font setters only change stored state or the
 * font and repaint.
 */
#include "ui/TPanel.h"

#include <QPainter>

namespace kalvo::ui {

TPanel::TPanel(QWidget* parent, Bevel bevel) : QFrame(parent) {
    switch (bevel) {
        case Bevel::bvNone:
            setFrameStyle(QFrame::NoFrame);
            break;
        case Bevel::bvLowered:
            setFrameStyle(QFrame::Panel | QFrame::Sunken);
            break;
        case Bevel::bvRaised:
            setFrameStyle(QFrame::Panel | QFrame::Raised);
            break;
    }
    // Each bevel is drawn one pixel wide.
    setLineWidth(1);
}

void TPanel::SetCaption(const QString& caption) {
    if (caption != caption_) {
        caption_ = caption;
        // The caption also serves as the accessible name.
        setAccessibleName(caption);
        update();
    }
}

void TPanel::SetColor(const QColor& color) {
    color_ = color;
    update();
}

QColor TPanel::ShownColor() const {
    if (color_.isValid()) {
        return color_;
    }
    const QWidget* parent = parentWidget();
    // With no parent, the panel's own window colour is used.
    return (parent != nullptr ? parent : this)->palette().color(QPalette::Window);
}

void TPanel::SetFontColor(const QColor& color) {
    fontColor_ = color;
    update();
}

QColor TPanel::ShownFontColor() const {
    return fontColor_.isValid() ? fontColor_ : palette().color(QPalette::WindowText);
}

void TPanel::SetFontSize(double points) {
    // Changes a copy of the current font and sets it back, so the other font attributes are kept.
    QFont shown = font();
    shown.setPointSizeF(points);
    setFont(shown);
}

void TPanel::SetBold(bool bold) {
    QFont shown = font();
    shown.setBold(bold);
    setFont(shown);
}

void TPanel::SetAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void TPanel::paintEvent(QPaintEvent* event) {
    {
        // The scope ends this painter before QFrame::paintEvent opens its own, since one widget
        // can't have two active painters.
        QPainter painter(this);
        // Opaque like any panel: a panel laid over other controls hides them.
        painter.fillRect(rect(), ShownColor());
        if (!caption_.isEmpty()) {
            const QRect text = contentsRect().adjusted(2, 0, -2, 0);
            // A disabled panel ignores FontColor and uses the palette's disabled text colour.
            painter.setPen(isEnabled() ? ShownFontColor()
                                       : palette().color(QPalette::Disabled, QPalette::WindowText));
            painter.drawText(text, static_cast<int>(alignment_) | Qt::TextSingleLine,
                             fontMetrics().elidedText(caption_, Qt::ElideRight, text.width()));
        }
    }
    QFrame::paintEvent(event);  // the bevel
}

}  // namespace kalvo::ui
