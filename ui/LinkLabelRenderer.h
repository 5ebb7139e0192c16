#pragma once

// Lays out and draws the mark-up of a link label. One routine serves both passes: the layout
// pass parses the caption into sections and records where each one lies; the painting pass
// walks the recorded sections without parsing.

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

#include "ui/TLinkClick.h"

class QPainter;

namespace kalvo::ui {

// What a render needs to know about its label.
struct LinkLabelLook {
    QFont font;  // bold, italic and underline of it are ignored: only tags switch them
    bool wordWrap = false;
    bool autoSize = false;
    bool lockWidth = false;     // with auto size, only the height follows the text
    bool showAccelChar = true;  // "&x" marks x as the accelerator, "&&" shows "&"
    bool enabled = true;
    bool underlineLinks = true;
    QColor textColor;
    QColor linkColor;
    QColor highlightColor;  // the disabled look: the text once shifted in this colour ...
    QColor shadowColor;     // ... and once in this one
};

// The displayed text of `text` and the position of its accelerator character in it (-1 for
// none): every "&&" shows as "&", and the first other "&" marks the character after it.
struct AcceleratedText {
    QString text;
    qsizetype accelerator = -1;
};
AcceleratedText SplitAccelerator(const QString& text);

class LinkLabelRenderer {
  public:
    // Layout pass over `caption` in a label of `bounds`: rebuilds `sections` and returns the
    // measured size (with auto size, the size the label should take; else `bounds`).
    // `processPending` runs every 512 characters of parsing. Returns nothing and leaves
    // `sections` alone when another render of any link label is in progress.
    static std::optional<QSize> Layout(const QString& caption, const LinkLabelLook& look,
                                       QSize bounds, TLinkClicks& sections,
                                       const std::function<void()>& processPending = {});

    // Painting pass over `sections` in a label of `bounds`. Returns false, drawing nothing,
    // when another render is in progress.
    static bool Paint(QPainter& painter, const TLinkClicks& sections, const LinkLabelLook& look,
                      QSize bounds);

    // Whether a render is in progress (a render started from within one draws nothing).
    static bool RenderBusy();
};

}  // namespace kalvo::ui
