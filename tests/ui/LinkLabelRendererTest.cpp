/*
 * Tests how LinkLabelRenderer::Layout turns a small HTML-like caption into sections, each with its
 * text, the styles it switches on and off, an optional link target and up to three rectangles. The
 * helpers fix a 13-pixel font, run Layout with default bounds and collect the texts. Expected
 * widths and heights come from QFontMetrics on that same font, so the checks hold on any platform
 * font. The cases cover tag and entity parsing, line breaks with and without word wrap, style
 * changes, wrapped links, auto sizing, accelerator marks and the guard against a layout started
 * inside another.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "ui/LinkLabelRenderer.h"

namespace kalvo::ui {
namespace {

// A fixed pixel size makes the renderer and the QFontMetrics expectations measure the same glyphs.
LinkLabelLook Look(bool wordWrap) {
    LinkLabelLook look;
    look.font = QFont();
    look.font.setPixelSize(13);
    look.wordWrap = wordWrap;
    return look;
}

// Fails the current test when Layout returns no size. The size goes to `measured` only when the
// caller asks for it and Layout produced one, so a failed layout leaves the caller's value
// untouched.
TLinkClicks Layout(const QString& caption, const LinkLabelLook& look, QSize bounds = {400, 100},
                   QSize* measured = nullptr) {
    TLinkClicks sections;
    const std::optional<QSize> size = LinkLabelRenderer::Layout(caption, look, bounds, sections);
    EXPECT_TRUE(size.has_value());
    if (measured != nullptr && size) {
        *measured = *size;
    }
    return sections;
}

// Comparing whole text lists gives one readable failure, instead of a check for each section.
QStringList Texts(const TLinkClicks& sections) {
    QStringList texts;
    for (const TLinkClick& section : sections) {
        texts << section.Text;
    }
    return texts;
}

// The height of a line: the height of the text "hy".
int LineHeight(const QFont& font) {
    // Tests compare rectangle Top values against multiples of this, so the second line starts at
    // one LineHeight.
    return QFontMetrics(font).size(Qt::TextSingleLine, QStringLiteral("hy")).height();
}

// A rectangle from 10 to 30 has a width of 20.
int Width(const TLinkRect& rect) {
    return rect.Right - rect.Left;
}

QFont Bold(QFont font) {
    font.setBold(true);
    return font;
}

// The bold name, the plain run, the link and the closing bracket each become their own section,
// split wherever the style or link changes.
TEST(LinkLabelRenderer, AboutCaptionHasABoldNameAndAWebUpdateLink) {
    const LinkLabelLook look = Look(true);
    const TLinkClicks sections =
        Layout(QStringLiteral("<b>%1</b> (%2, <a href=#update>&Web Update</a>)")
                   .arg(QStringLiteral("Kalvo Processor Stress Test"), QStringLiteral("1.0.0.0")),
               look);
    ASSERT_EQ(Texts(sections),
              (QStringList{"Kalvo Processor Stress Test", " (1.0.0.0, ", "&Web Update", ")"}));
    // A style change is recorded on the section where it takes effect: bold turns on at the name
    // and off at the run after it.
    EXPECT_EQ(sections[0].StylesOn, TFontStyle::fsBold);
    EXPECT_EQ(sections[1].StylesOff, TFontStyle::fsBold);
    EXPECT_EQ(sections[2].URI, QStringLiteral("#update"));
    EXPECT_TRUE(sections[1].URI.isEmpty() && sections[3].URI.isEmpty());
    // The name is measured bold, the link without its accelerator mark.
    EXPECT_EQ(Width(sections[0].Rects[0]),
              QFontMetrics(Bold(look.font)).horizontalAdvance(sections[0].Text));
    // The section text keeps the "&", but the rectangle is only as wide as the text shown without
    // it.
    EXPECT_EQ(Width(sections[2].Rects[0]),
              QFontMetrics(look.font).horizontalAdvance(QStringLiteral("Web Update")));
    // The link starts exactly where the run before it ends, with no gap.
    EXPECT_EQ(sections[2].Rects[0].Left, sections[1].Rects[0].Right);
}

// CRLF runs fold into one blank, and blanks at the ends are dropped. Unknown tags and comments
// show as text without their brackets. A stray ">" splits the text into two runs. Entities are
// decoded once, so "&amp;amp;" shows as "&amp;". Empty tags, br and "<>" give no sections.
TEST(LinkLabelRenderer, ShowsLineBreaksAsBlanksAndUnknownTagsAsText) {
    const struct {
        const char* caption;
        QStringList texts;
    } cases[] = {
        {"a\r\n\r\nb", {"a b"}},
        {" \r\n x \r\n", {"x"}},
        {"<font>x</font>", {"font", "x", "/font"}},
        {"<!-- note -->", {"!-- note --"}},
        {"a>b", {"a", "b"}},  // two plain runs keep both texts
        {"&lt;b&gt; &amp;amp;", {"<b> &amp;"}},
        {"<b></b><br><>", {}},
    };
    // The caption is streamed into the failure message to name the case that broke.
    for (const auto& c : cases) {
        EXPECT_EQ(Texts(Layout(QString::fromLatin1(c.caption), Look(true))), c.texts) << c.caption;
    }
}

TEST(LinkLabelRenderer, BreaksLinesWithWordWrapAndAddsABlankWithout) {
    const LinkLabelLook wrap = Look(true);
    const QFontMetrics metrics(wrap.font);
    const int line = LineHeight(wrap.font);
    const struct {
        const char* caption;
        bool wordWrap;
        int lastLeft;
        int lastTop;
    } cases[] = {
        {"a<br>b", true, 0, line},
        {"a<br>b", false, metrics.horizontalAdvance("a "), 0},
        {"a<p>b", true, 0, line},           // P after text on the first line: one break
        {"<p>a", true, 0, 0},               // P at the very start: none
        {"a<br>b<p>c", true, 0, 3 * line},  // P after the first line: two
        {"a</p>b", true, 0, line},
        {"a<br><br>b", false, metrics.horizontalAdvance("a  "), 0},
    };
    for (const auto& c : cases) {
        const TLinkClicks sections = Layout(QString::fromLatin1(c.caption), Look(c.wordWrap));
        ASSERT_FALSE(sections.empty()) << c.caption;
        // Rects[0] is where the last section's first piece lies.
        const TLinkRect& last = sections.back().Rects[0];
        EXPECT_EQ(last.Left, c.lastLeft) << c.caption;
        EXPECT_EQ(last.Top, c.lastTop) << c.caption;
    }
}

// "</b><b>" between "x" and "wide" records nothing on "wide": its StylesOff stays empty. "<i>"
// after "</b>" turns bold off and italic on at the same section.
TEST(LinkLabelRenderer, StylesFollowTheLastTag) {
    const LinkLabelLook look = Look(false);
    const TLinkClicks sections = Layout(QStringLiteral("<b>x</b><b>wide</b><i>y</i>z"), look);
    ASSERT_EQ(Texts(sections), (QStringList{"x", "wide", "y", "z"}));
    EXPECT_EQ(Width(sections[1].Rects[0]),
              QFontMetrics(Bold(look.font)).horizontalAdvance(QStringLiteral("wide")));
    EXPECT_EQ(sections[1].StylesOn, TFontStyle::fsBold);
    EXPECT_EQ(sections[1].StylesOff, TFontStyles());
    EXPECT_EQ(sections[2].StylesOn, TFontStyle::fsItalic);
    EXPECT_EQ(sections[2].StylesOff, TFontStyle::fsBold);
    EXPECT_EQ(sections[3].StylesOff, TFontStyle::fsItalic);
}

// At 110 pixels the link is recorded as three rectangles: the rest of the first line after "Go to
// ", one rectangle covering every full line, and the part on its last line. Each rectangle starts
// at the Bottom of the one before it.
TEST(LinkLabelRenderer, RecordsAWrappedLinkAsFirstPartFullLinesAndLastPart) {
    const LinkLabelLook look = Look(true);
    const int line = LineHeight(look.font);
    const TLinkClicks sections =
        Layout(QStringLiteral("Go to <a href=#x>one two three four five six seven eight nine "
                              "ten eleven twelve</a> end"),
               look, {110, 400});
    // Three sections: "Go to ", the link and " end".
    ASSERT_EQ(sections.size(), 3u);
    const TLinkClick& link = sections[1];
    ASSERT_EQ(link.RectCount, 3);
    EXPECT_GT(link.Rects[0].Left, 0);  // starts after "Go to "
    EXPECT_EQ(link.Rects[0].Top, 0);
    EXPECT_EQ(link.Rects[1].Left, 0);
    EXPECT_EQ(link.Rects[1].Top, link.Rects[0].Bottom);
    EXPECT_GE(link.Rects[1].Bottom - link.Rects[1].Top, 2 * line);  // several full lines
    EXPECT_EQ(link.Rects[2].Left, 0);
    EXPECT_EQ(link.Rects[2].Top, link.Rects[1].Bottom);
    // No rectangle of any section reaches past the 110-pixel bound.
    for (const TLinkClick& section : sections) {
        for (int r = 0; r < section.RectCount; ++r) {
            EXPECT_LE(section.Rects[r].Right, 110);
        }
    }
    EXPECT_EQ(sections[2].Rects[0].Left, link.Rects[2].Right);  // " end" follows on that line
}

// The long word runs past 40 pixels, but its rectangle is cut at the label edge. "ok" wraps to the
// second line within the same single section.
TEST(LinkLabelRenderer, PlacesAWordWiderThanTheLabelOnItsOwnLine) {
    const LinkLabelLook look = Look(true);
    const int line = LineHeight(look.font);
    const TLinkClicks sections = Layout(QStringLiteral("Supercalifragilistic ok"), look, {40, 100});
    ASSERT_EQ(sections.size(), 1u);
    ASSERT_EQ(sections[0].RectCount, 2);
    EXPECT_EQ(sections[0].Rects[0].Right, 40);  // recorded inside the label only
    EXPECT_EQ(sections[0].Rects[1].Top, line);
}

// With autoSize, the returned size is the text's own extent. The 5-pixel bound height plays no
// part: one line of "Hello " plus bold "bold" is returned.
TEST(LinkLabelRenderer, AutoSizeMeasuresTheTextAndLockWidthKeepsTheWidth) {
    LinkLabelLook look = Look(false);
    look.autoSize = true;
    const QFontMetrics metrics(look.font);
    QSize measured;
    Layout(QStringLiteral("Hello <b>bold</b>"), look, {400, 5}, &measured);
    EXPECT_EQ(measured, QSize(metrics.horizontalAdvance("Hello ") +
                                  QFontMetrics(Bold(look.font)).horizontalAdvance("bold"),
                              LineHeight(look.font)));
    // Without word wrap, br is only a blank, so the text stays one line high.
    Layout(QStringLiteral("a<br>b"), look, {400, 5}, &measured);
    EXPECT_EQ(measured.height(), LineHeight(look.font));  // without word wrap: one line

    // lockWidth keeps the 60-pixel bound width and lets the height grow to hold the wrapped lines.
    look.wordWrap = true;
    look.lockWidth = true;
    Layout(QStringLiteral("one two three four five six"), look, {60, 5}, &measured);
    EXPECT_EQ(measured.width(), 60);
    EXPECT_GE(measured.height(), 3 * LineHeight(look.font));

    // Without lockWidth, the width shrinks to the widest wrapped line.
    look.lockWidth = false;
    Layout(QStringLiteral("one two three four five six"), look, {60, 5}, &measured);
    EXPECT_LE(measured.width(), 60);  // the widest line
    EXPECT_GE(measured.height(), 3 * LineHeight(look.font));
}

// The first single "&" marks the next character, and its index counts positions in the shown text.
// "&&" shows one "&". A trailing "&" stays as text. Only the first mark counts, so "&a&b" gives
// "a&b" at 0, "&&&x" gives "&x" at 1, and an empty string gives -1.
TEST(LinkLabelRenderer, SplitsAcceleratorMarks) {
    const struct {
        const char* text;
        const char* shown;
        qsizetype accelerator;
    } cases[] = {
        {"&Web Update", "Web Update", 0},
        {"a&&b", "a&b", -1},
        {"&&&x", "&x", 1},
        {"x&", "x&", -1},
        {"&a&b", "a&b", 0},
        {"", "", -1},
    };
    for (const auto& c : cases) {
        const AcceleratedText split = SplitAccelerator(QString::fromLatin1(c.text));
        EXPECT_EQ(split.text, QString::fromLatin1(c.shown)) << c.text;
        EXPECT_EQ(split.accelerator, c.accelerator) << c.text;
    }
}

// The callback passed to the outer Layout runs while that layout is busy. A Layout started inside
// it returns no size and leaves its sections empty.
TEST(LinkLabelRenderer, ARenderStartedWithinARenderDoesNothing) {
    bool nestedRan = false;
    const auto nested = [&] {
        TLinkClicks inner;
        nestedRan = true;
        EXPECT_TRUE(LinkLabelRenderer::RenderBusy());
        EXPECT_FALSE(LinkLabelRenderer::Layout(QStringLiteral("x"), Look(true), {50, 50}, inner));
        EXPECT_TRUE(inner.empty());
    };
    TLinkClicks outer;
    // 600 "x" characters in a 50 by 50 bound make one long word, so the outer layout yields one
    // section.
    ASSERT_TRUE(LinkLabelRenderer::Layout(QString(600, u'x'), Look(true), {50, 50}, outer, nested));
    EXPECT_TRUE(nestedRan);
    // The busy flag is cleared once the outer layout returns.
    EXPECT_FALSE(LinkLabelRenderer::RenderBusy());
    EXPECT_EQ(outer.size(), 1u);
}

}  // namespace
}  // namespace kalvo::ui
