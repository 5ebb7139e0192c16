/*
 * Lays out and paints a link label's mark-up with one text-flow routine. Layout flattens the
 * caption to one line, parses it into runs, and turns each text run into a TLinkClick section.
 * Each section carries its pending line breaks, style switches and link, and a measuring TextFlow
 * places it and records up to three rectangles for it; Layout then returns the measured size.
 * Paint replays the stored sections through a drawing TextFlow without parsing. A file-wide busy
 * flag, held by BusyGuard for the length of either pass, makes a render started while another runs
 * return at once without doing anything.
 */
#include "ui/LinkLabelRenderer.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "markup/THyperParse.h"

namespace kalvo::ui {

namespace {

// Shared by every link label and set only while a Layout or Paint pass runs, so a render started
// from inside a pass (such as from the processPending callback) is refused.
bool renderBusy = false;

// Sets the busy flag for its lifetime; the destructor clears it even when the pass throws, so one
// failed render does not block every later one.
class BusyGuard {
  public:
    BusyGuard() { renderBusy = true; }
    ~BusyGuard() { renderBusy = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
};

// Blank, carriage return, line feed and backspace separate words; every other character, tabs
// included, belongs to a word.
bool IsSeparator(QChar c) {
    return c == u' ' || c == u'\r' || c == u'\n' || c == u'\b';
}

QString WithoutLeadingSeparators(const QString& text) {
    qsizetype begin = 0;
    while (begin < text.size() && IsSeparator(text[begin])) {
        ++begin;
    }
    return text.mid(begin);
}

// Takes the next word from the front of `rest`; a run of separators before it becomes one
// leading blank. Empty when `rest` is.
QString NextWord(QString& rest) {
    qsizetype begin = 0;
    while (begin < rest.size() && IsSeparator(rest[begin])) {
        ++begin;
    }
    qsizetype end = begin;
    while (end < rest.size() && !IsSeparator(rest[end])) {
        ++end;
    }
    // For rest "  ab cd": begin is 2 and end is 4, so the word is " ab" and rest becomes " cd",
    // keeping the separator run for the next call.
    QString word = rest.mid(begin, end - begin);
    if (begin > 0) {
        word.prepend(u' ');
    }
    rest.remove(0, end);
    return word;
}

// The caption as one line of mark-up: line feeds vanish, each run of carriage returns is one
// blank.
QString PreparedCaption(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'\n') {
            continue;
        }
        if (caption[i] == u'\r') {
            // A carriage return is kept only when the last kept character is not one. For example,
            // "a\r\n\r\nb" becomes "a\rb" and then "a b", so the only line breaks left come from
            // tags.
            if (text.isEmpty() || text.back() != u'\r') {
                text += u'\r';
            }
            continue;
        }
        text += caption[i];
    }
    text.replace(u'\r', u' ');
    // Also drops a blank left by a leading or trailing carriage return.
    return text.trimmed();
}

// Only the styles set in `styles` are touched, so one call switches several at once and leaves the
// rest as they are.
void SetStyles(QFont& font, TFontStyles styles, bool on) {
    if (styles.testFlag(TFontStyle::fsBold)) {
        font.setBold(on);
    }
    if (styles.testFlag(TFontStyle::fsItalic)) {
        font.setItalic(on);
    }
    if (styles.testFlag(TFontStyle::fsUnderline)) {
        font.setUnderline(on);
    }
}

// Where the text goes: the pen position, the font and colour in force, and the measuring
// rectangle of the layout pass. Without a painter it measures, with one it draws.
class TextFlow {
  public:
    // In a measuring auto-size pass the height starts at one line and the width at one blank, so
    // an empty caption still measures as one blank wide and one line high.
    TextFlow(const LinkLabelLook& look, QSize bounds, QPainter* painter)
        : look_(look), painter_(painter), right_(bounds.width()), bottom_(bounds.height()) {
        font_ = look.font;
        SetStyles(font_, TFontStyle::fsBold | TFontStyle::fsItalic | TFontStyle::fsUnderline,
                  false);
        color_ = look.textColor;
        if (painter_ == nullptr && look_.autoSize) {
            bottom_ = LineHeight();
            widest_ = QFontMetrics(font_).horizontalAdvance(u' ');
        }
    }

    int X() const { return x_; }
    int Y() const { return y_; }

    // Draws or measures one section: its line breaks, its styles, then its text. In the layout
    // pass `record` receives the rectangles where the text lies.
    void Section(const TLinkClick& section, TLinkClick* record) {
        // Each pending break starts a new line when wrapping; without wrapping it only advances
        // the pen by one blank, keeping the label on one line.
        for (int i = 0; i < section.LineBreaks; ++i) {
            if (look_.wordWrap) {
                y_ += LineHeight();
                x_ = 0;
            } else {
                x_ += QFontMetrics(font_).horizontalAdvance(u' ');
            }
        }
        SetStyles(font_, section.StylesOn, true);
        SetStyles(font_, section.StylesOff, false);
        // The tag styles stay in font_ for later sections, while the link colour and underline are
        // undone after this section's text.
        const QFont plainFont = font_;
        const QColor plainColor = color_;
        // Links are coloured only while the label is enabled, since a disabled label draws
        // everything in its highlight and shadow colours.
        if (!section.URI.isEmpty() && look_.enabled) {
            color_ = look_.linkColor;
            if (look_.underlineLinks) {
                font_.setUnderline(true);
            }
        }
        Text(section.Text, record);
        font_ = plainFont;
        color_ = plainColor;
    }

    // The measured size at the end of the layout pass.
    QSize Measured() const {
        // Without auto size both values are the bounds. With auto size but no word wrap, the
        // height stays the single line set in the constructor.
        const int width = look_.autoSize && !look_.lockWidth ? widest_ : right_;
        return {width, bottom_};
    }

  private:
    int LineHeight() const {
        // The height of "hy" counts both ascender and descender, so every line is the same height
        // whatever it holds.
        return QFontMetrics(font_).size(Qt::TextSingleLine, QStringLiteral("hy")).height();
    }

    // The text a piece shows at the current position.
    AcceleratedText Shown(const QString& piece) const {
        // At the left edge a piece loses its leading separators, so a wrapped line never begins
        // with a blank.
        const QString text = x_ == 0 ? WithoutLeadingSeparators(piece) : piece;
        return look_.showAccelChar ? SplitAccelerator(text) : AcceleratedText{text, -1};
    }

    int ShownWidth(const QString& piece) const {
        return QFontMetrics(font_).horizontalAdvance(Shown(piece).text);
    }

    // With wrapping, every piece but the last ends its line, so the pen drops by its height and
    // returns to x 0. After the last piece, or with no wrapping, the pen moves right, and the next
    // section goes on from there.
    void Text(const QString& text, TLinkClick* record) {
        QString rest = text;
        int pieceIndex = 0;
        while (!rest.isEmpty()) {
            QString piece;
            if (look_.wordWrap) {
                piece = TakePiece(rest);
            } else {
                std::swap(piece, rest);
            }
            const bool more = !rest.isEmpty();
            const QSize size = Piece(piece, more, pieceIndex++, record);
            if (more && look_.wordWrap) {
                y_ += size.height();
                x_ = 0;
            } else {
                x_ += size.width();
            }
        }
    }

    // The words from the front of `rest` that fit on the rest of the current line. Ends the
    // line first when not even one word fits; a word wider than the whole label is taken anyway.
    QString TakePiece(QString& rest) {
        QString piece;
        for (;;) {
            const QString word = NextWord(rest);
            if (word.isEmpty()) {
                return piece;
            }
            if (ShownWidth(piece + word) <= right_ - x_) {
                piece += word;
                continue;
            }
            // A word pushed back loses its leading blank because it will begin the next line.
            const QString bareWord = WithoutLeadingSeparators(word);
            if (!piece.isEmpty()) {
                rest.prepend(bareWord);
                return piece;
            }
            // A word wider than the whole label fits on no line, so it is taken whole. The next
            // word then fails the width test and goes back, leaving the long word alone on its
            // line.
            if (QFontMetrics(font_).horizontalAdvance(Shown(bareWord).text) > right_) {
                piece = word;
                continue;
            }
            // Nothing fits on what is left of this line, so a new line is started and the word is
            // tried again at x 0, where it is known to fit.
            y_ += LineHeight();
            x_ = 0;
            rest.prepend(bareWord);
        }
    }

    // Draws or measures one piece at the pen position; returns its size.
    QSize Piece(const QString& piece, bool more, int pieceIndex, TLinkClick* record) {
        // Drawing returns before any measuring update, so the painting pass never changes the
        // extents. The height is that of this text, not LineHeight.
        const AcceleratedText shown = Shown(piece);
        const QFontMetrics metrics(font_);
        const QSize size(metrics.horizontalAdvance(shown.text),
                         metrics.size(Qt::TextSingleLine, shown.text).height());
        if (painter_ != nullptr) {
            Draw(shown);
            return size;
        }
        // bottom_ grows only with auto size and wrapping; right_ and widest_ grow only with auto
        // size and a free width.
        if (look_.autoSize && look_.wordWrap) {
            bottom_ = std::max(bottom_, y_ + size.height());
        }
        if (look_.autoSize && !look_.lockWidth) {
            right_ = std::max(right_, x_ + size.width());
            widest_ = std::max(widest_, x_ + size.width());
        }
        // The rectangle is cut to the right and bottom known at this point of the pass.
        if (record != nullptr) {
            Record(*record, pieceIndex, more,
                   TLinkRect{std::max(x_, 0), std::max(y_, 0), std::min(x_ + size.width(), right_),
                             std::min(y_ + size.height(), bottom_)});
        }
        return size;
    }

    // The first piece gives rectangle 1, the second rectangle 2, which the full lines after it
    // extend downward; the last piece gives rectangle 3.
    static void Record(TLinkClick& section, int pieceIndex, bool more, const TLinkRect& rect) {
        // A link over four pieces gives: first piece, rectangle 1; second, rectangle 2; third,
        // with more to come, widens rectangle 2; fourth, the last, rectangle 3. A link in two
        // pieces has only rectangles 1 and 2.
        if (pieceIndex == 0) {
            section.Rects[0] = rect;
            section.RectCount = 1;
        } else if (section.RectCount == 1) {
            section.Rects[1] = rect;
            section.RectCount = 2;
        } else if (section.RectCount == 2 && more) {
            TLinkRect& block = section.Rects[1];
            block.Bottom = std::max(block.Bottom, rect.Bottom);
            block.Right = std::max(block.Right, rect.Right);
        } else if (section.RectCount == 2) {
            section.Rects[2] = rect;
            section.RectCount = 3;
        }
    }

    // A disabled label is drawn twice: once one pixel down and right in the highlight colour, then
    // in place in the shadow colour over it.
    void Draw(const AcceleratedText& shown) {
        if (look_.enabled) {
            DrawAt(shown, x_, y_, color_);
        } else {
            DrawAt(shown, x_ + 1, y_ + 1, look_.highlightColor);
            DrawAt(shown, x_, y_, look_.shadowColor);
        }
    }

    void DrawAt(const AcceleratedText& shown, int x, int y, const QColor& color) {
        painter_->setPen(color);
        painter_->setFont(font_);
        const QFontMetrics metrics(font_);
        // drawText places text by its baseline, so the pen's top edge is moved down by the ascent.
        const int baseline = y + metrics.ascent();
        if (shown.accelerator < 0) {
            painter_->drawText(QPoint(x, baseline), shown.text);
            return;
        }
        // The text is drawn in three parts so that only the accelerator character is underlined,
        // with x advanced by each part's width.
        const QString before = shown.text.left(shown.accelerator);
        const QString key = shown.text.mid(shown.accelerator, 1);
        painter_->drawText(QPoint(x, baseline), before);
        x += metrics.horizontalAdvance(before);
        QFont underlined = font_;
        underlined.setUnderline(true);
        painter_->setFont(underlined);
        painter_->drawText(QPoint(x, baseline), key);
        x += QFontMetrics(underlined).horizontalAdvance(key);
        painter_->setFont(font_);
        painter_->drawText(QPoint(x, baseline), shown.text.mid(shown.accelerator + 1));
    }

    const LinkLabelLook& look_;
    QPainter* painter_;
    QFont font_;
    QColor color_;
    int x_ = 0;
    int y_ = 0;
    int right_;
    int bottom_;
    int widest_ = 0;
};

// The styles a tag switches, and whether it switches them on.
struct StyleTag {
    const char16_t* name;
    TFontStyle style;
    bool on;
};

const StyleTag kStyleTags[] = {
    {u"B", TFontStyle::fsBold, true},      {u"/B", TFontStyle::fsBold, false},
    {u"I", TFontStyle::fsItalic, true},    {u"/I", TFontStyle::fsItalic, false},
    {u"U", TFontStyle::fsUnderline, true}, {u"/U", TFontStyle::fsUnderline, false},
};

}  // namespace

// For "Save && &Exit" the shown text is "Save & Exit" with the accelerator at 7, the E. The
// marking "&" itself is dropped; a later lone "&" or a final "&" is shown as it stands.
AcceleratedText SplitAccelerator(const QString& text) {
    AcceleratedText result;
    result.text.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            result.text += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'&') {
            result.text += u'&';
            ++i;
        } else if (result.accelerator < 0 && i + 1 < text.size()) {
            result.accelerator = result.text.size();
        } else {
            result.text += u'&';
        }
    }
    return result;
}

bool LinkLabelRenderer::RenderBusy() {
    return renderBusy;
}

std::optional<QSize> LinkLabelRenderer::Layout(const QString& caption, const LinkLabelLook& look,
                                               QSize bounds, TLinkClicks& sections,
                                               const std::function<void()>& processPending) {
    if (renderBusy) {
        return std::nullopt;
    }
    const BusyGuard busy;
    markup::THyperParse parser(processPending);
    parser.SetText(PreparedCaption(caption));

    TextFlow flow(look, bounds, nullptr);
    TLinkClicks laidOut;
    TLinkClick section;
    // A section is stored only when it holds text, so tags with no text between them add their
    // breaks and styles to the next text's section. URI and Target are not reset, so an open link
    // covers every following run until "/A".
    const auto closeSection = [&] {
        if (section.Text.isEmpty()) {
            return;
        }
        laidOut.push_back(section);
        section.Text.clear();
        section.LineBreaks = 0;
        section.RectCount = 0;
        section.StylesOn = {};
        section.StylesOff = {};
    };
    const auto textRun = [&](const QString& text) {
        if (text.isEmpty()) {
            return;
        }
        closeSection();  // two plain runs in a row ("a>b") are two sections
        section.Text = text;
        // The section is measured and its rectangles are written into itself before closeSection
        // stores it.
        flow.Section(section, &section);
    };

    for (int i = 0; i < parser.Count(); ++i) {
        const markup::THtmlInfo& run = parser.Items(i);
        if (!run.IsTag) {
            textRun(run.Text);
            continue;
        }
        closeSection();
        const QString& name = run.TagName;
        const auto style = std::find_if(std::begin(kStyleTags), std::end(kStyleTags),
                                        [&](const StyleTag& tag) { return name == tag.name; });
        if (style != std::end(kStyleTags)) {
            // The last tag wins, so "</b><b>" leaves the text after it bold.
            (style->on ? section.StylesOn : section.StylesOff) |= style->style;
            (style->on ? section.StylesOff : section.StylesOn) &= ~TFontStyles(style->style);
        } else if (name == u"A") {
            section.URI = run.GetParam(u"href");
            section.Target = run.GetParam(u"target");
        } else if (name == u"/A") {
            section.URI.clear();
            section.Target.clear();
        } else if (name == u"P") {
            section.LineBreaks += (flow.Y() != 0 ? 1 : 0) + (flow.X() != 0 ? 1 : 0);
        } else if (name == u"/P" || name == u"BR") {
            section.LineBreaks += 1;
        } else {
            // Any other tag goes to textRun with the run's Text.
            textRun(run.Text);
        }
    }
    // `sections` is replaced only here, after the whole parse has run, so a parse that throws
    // leaves the old sections in place.
    closeSection();
    sections = std::move(laidOut);
    return flow.Measured();
}

bool LinkLabelRenderer::Paint(QPainter& painter, const TLinkClicks& sections,
                              const LinkLabelLook& look, QSize bounds) {
    if (renderBusy) {
        return false;
    }
    const BusyGuard busy;
    TextFlow flow(look, bounds, &painter);
    // Each section replays its own breaks and styles in order. The drawing matches the recorded
    // rectangles only when the sections come from a Layout with the same look and bounds.
    for (const TLinkClick& section : sections) {
        flow.Section(section, nullptr);
    }
    return true;
}

}  // namespace kalvo::ui
