#pragma once

// The sections a link label is drawn in: stretches of text with one style and one link.

#include <QFlags>
#include <QPoint>
#include <QString>
#include <array>
#include <vector>

namespace kalvo::ui {

enum class TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

// A rectangle in label pixels whose edges belong to it; empty when Left > Right or Top > Bottom.
struct TLinkRect {
    int Left = 0;
    int Top = 0;
    int Right = -1;
    int Bottom = -1;

    bool Contains(QPoint point) const {
        return point.x() >= Left && point.x() <= Right && point.y() >= Top && point.y() <= Bottom;
    }
};

struct TLinkClick {
    // Where the text lies: the first piece, the second piece extended down over the full lines
    // after it, and the last piece.
    std::array<TLinkRect, 3> Rects{};
    int LineBreaks = 0;     // line breaks to make before the section
    int RectCount = 0;      // how many of Rects are used
    TFontStyles StylesOn;   // switched on before the section
    TFontStyles StylesOff;  // then switched off
    QString URI;            // href of the enclosing link; empty outside links
    QString Text;
    QString Target;  // target attribute of the enclosing link
};

using TLinkClicks = std::vector<TLinkClick>;

}  // namespace kalvo::ui
