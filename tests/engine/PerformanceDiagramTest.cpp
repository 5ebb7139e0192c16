/*
 * Checks PerformanceDiagram's scale, its ring of transform-rate samples and the pixels it draws,
 * as well as the antialiased line and blend helpers it draws with. Tests build a 190 × 100 diagram
 * on white with black, feed it transforms, take samples and then read pixels from Image(). Each
 * sample turns the transforms added since the last one into a rate over 2 seconds. Label texts
 * follow the default locale at the moment they are read, which LocaleGuard sets and restores.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <string>
#include <vector>

#include "engine/BgrColor.h"
#include "engine/PerformanceDiagram.h"
#include "tests/engine/GuiTestSupport.h"

namespace kalvo {
namespace {

// 190 columns give a sample spacing of exactly 10; 100 rows give h = 98 and the base on row 99.
constexpr QSize kSize(190, 100);
constexpr int kBase = 99;

class LocaleGuard {
  public:
    explicit LocaleGuard(QLocale::Language language, QLocale::Territory territory) {
        QLocale::setDefault(QLocale(language, territory));
    }
    // Restores the locale that was the default when the guard was built; guards end in reverse
    // order, so a later guard hands back to the earlier one.
    ~LocaleGuard() { QLocale::setDefault(saved_); }

  private:
    QLocale saved_;
};

PerformanceDiagram MakeDiagram() {
    test::EnsureGuiApplication();
    return PerformanceDiagram(kSize, Qt::white, Qt::black);
}

void AddSample(PerformanceDiagram& diagram, double perSecond) {
    // A sample divides by 2, so doubling the rate makes the sample exactly perSecond.
    diagram.AddTransforms(perSecond * 2);
    diagram.SampleDiagram();
}

TEST(PerformanceDiagram, ScaleFollowsTheLargestSample) {
    struct Case {
        double maxSample;
        int top;
        int gridStep;
        std::array<int, 5> rows;  // for 100 rows: h = 98, base = 99
    };
    // The expected values fit these rules: the top is the largest sample plus 0.5, rounded half to
    // even and never below 25 (1001.5 gives 1002); the step is round(top / 40) × 10; the k-th line
    // lies at 99 − k × step × 98 / top, cut toward zero, so for a top of 25 the first line is 99 −
    // 39.2 → 59 and the third is −18.6 → −18.
    const Case cases[] = {
        // Nothing sampled: the floor of 25, and round(25 / 40) = 1 step of 10.
        {0, 25, 10, {59, 20, -18, -57, -97}},
        // round(1000.5) = 1000 (halves to even); the fourth line sits on row 1, the fifth above.
        {1000, 1000, 250, {74, 50, 25, 1, -23}},
        {1001, 1002, 250, {74, 50, 25, 1, -23}},
        {24.4, 25, 10, {59, 20, -18, -57, -97}},
        {25, 26, 10, {61, 23, -14, -51, -89}},
        // 100 / 40 = 2.5 rounds to 2, 60 / 40 = 1.5 to 2.
        {100, 100, 20, {79, 59, 40, 20, 1}},
        {60, 60, 20, {66, 33, 1, -31, -64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxSample);
        const DiagramScale scale = PerformanceDiagram::ComputeScale(c.maxSample, 25, 100);
        EXPECT_EQ(scale.top, c.top);
        EXPECT_EQ(scale.gridStep, c.gridStep);
        EXPECT_EQ(scale.gridRows, c.rows);
    }
}

TEST(PerformanceDiagram, SamplesAreTransformsPerSecondInATwentySlotRing) {
    PerformanceDiagram diagram = MakeDiagram();
    int redraws = 0;
    diagram.SetRedrawnHandler([&redraws] { ++redraws; });

    diagram.AddTransforms(5);
    diagram.AddTransforms(6);
    diagram.SampleDiagram();
    EXPECT_EQ(diagram.History()[0], 5.5);  // 11 transforms in 2 seconds
    // HistoryPos is the next slot to write; each sample empties the accumulator and redraws once.
    EXPECT_EQ(diagram.HistoryPos(), 1);
    EXPECT_EQ(diagram.TransformAccumulator(), 0);
    EXPECT_EQ(redraws, 1);

    // Twenty more samples wrap the twenty-slot ring, so the write position comes back to 1 and the
    // largest sample, 2000, sets the top.
    for (int i = 1; i <= 20; ++i) {
        AddSample(diagram, 100 * i);
    }
    EXPECT_EQ(diagram.HistoryPos(), 1);
    EXPECT_EQ(diagram.History()[0], 2000);  // the 21st sample replaced the first
    EXPECT_EQ(diagram.NewestValue(), 2000);
    EXPECT_EQ(diagram.Scale().top, 2000);

    diagram.AddTransforms(7);
    // Clearing also drops the 7 transforms not yet sampled and redraws once more, so there are 1 +
    // 20 + 1 = 22 redraws.
    diagram.ClearDiagram();
    EXPECT_EQ(diagram.HistoryPos(), 0);
    EXPECT_EQ(diagram.TransformAccumulator(), 0);
    EXPECT_EQ(diagram.NewestValue(), 0);
    EXPECT_EQ(diagram.Scale().top, PerformanceDiagram::kDefaultScaleFloor);
    EXPECT_EQ(redraws, 22);
}

TEST(PerformanceDiagram, EmptyHistoryDrawsGridAndBaseLineWithoutLabel) {
    PerformanceDiagram diagram = MakeDiagram();
    // Flat mode draws no dots, so the base line stays visible.
    diagram.SetMode(DiagramMode::dmFlat);
    const QImage& image = diagram.Image();
    // Rows 59 and 20 are the first two grid lines of the floor scale of 25, and row 58 between
    // them stays white.
    EXPECT_EQ(image.pixel(95, 59), ToQRgb(kGridGrey));
    EXPECT_EQ(image.pixel(95, 20), ToQRgb(kGridGrey));
    EXPECT_EQ(image.pixel(95, 58), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(95, kBase), ToQRgb(kCurveBlue));
    EXPECT_EQ(image.pixel(95, kBase - 1), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(3, 12), qRgb(255, 255, 255));  // no arrow
    EXPECT_TRUE(diagram.LabelText().isEmpty());
}

TEST(PerformanceDiagram, DotsTakeTheColoursOfTheMode) {
    struct Case {
        DiagramMode mode;
        BgrColor centre;
    };
    const Case cases[] = {
        {DiagramMode::dmFlat, kCurveBlue},  // no dot: the base line shows
        {DiagramMode::dmDots, kCream},
        {DiagramMode::dmDotsBlue, kGreen},
        {DiagramMode::dmDotsHot, kOrange},
    };
    // One diagram for all cases; only the mode changes between them.
    PerformanceDiagram diagram = MakeDiagram();
    for (const Case& c : cases) {
        diagram.SetMode(c.mode);
        // The dot of the sixth newest sample (all 0) sits on the base line, five steps left.
        EXPECT_EQ(diagram.Image().pixel(140, kBase), ToQRgb(c.centre)) << static_cast<int>(c.mode);
    }
}

TEST(PerformanceDiagram, CurveRisesToTheNewestSampleUnderItsLabel) {
    LocaleGuard english(QLocale::English, QLocale::UnitedStates);
    PerformanceDiagram diagram = MakeDiagram();
    diagram.SetMode(DiagramMode::dmFlat);
    AddSample(diagram, 1000);
    // 1000 per second, labelled with the English thousands separator.
    EXPECT_EQ(diagram.LabelText(), QStringLiteral("~1,000 FT/s"));

    const QImage& image = diagram.Image();
    EXPECT_EQ(image.pixel(3, 12), qRgb(0, 0, 0));  // the arrow
    EXPECT_EQ(image.pixel(12, 12), qRgb(0, 0, 0));
    // Row 1 is the fourth grid line for a top of 1000, as the scale test expects.
    EXPECT_EQ(image.pixel(95, 1), ToQRgb(kGridGrey));  // the grid line of 1000
    // The area under the falling stretch from the newest sample is cream.
    EXPECT_EQ(image.pixel(186, 90), ToQRgb(kCream));
    bool textDrawn = false;
    // Some pixel in the box to the right of the arrow must differ from white; this checks that
    // text was drawn, not which glyphs.
    for (int y = 14; y < 25; ++y) {
        for (int x = 16; x < 60; ++x) {
            textDrawn = textDrawn || image.pixel(x, y) != qRgb(255, 255, 255);
        }
    }
    EXPECT_TRUE(textDrawn);

    // The label is formatted when it is asked for, so a new default locale changes it without a
    // new sample.
    LocaleGuard german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(diagram.LabelText(), QStringLiteral("~1.000 FT/s"));
}

// Expected pixels of black lines on a white 6 × 4 image: '.' untouched, '#' black, and blends
// of black at weight 1/2 ('h', 127.5 rounded to even: 128), 3/4 ('a', 64) and 1/4 ('b', 191).
int Grey(char c) {
    switch (c) {
        case '#':
            return 0;
        case 'h':
            return 128;
        case 'a':
            return 64;
        case 'b':
            return 191;
        default:
            return 255;
    }
}

TEST(DrawLineAA, BlendsThePixelPairAcrossTheLine) {
    struct Case {
        const char* name;
        float x1, y1, x2, y2;
        std::vector<std::string> rows;
    };
    // The rows give every pixel of the image, so a stray pixel anywhere also fails the case.
    const Case cases[] = {
        {"gentle slope; the end point is not drawn",
         0,
         0,
         4,
         2,
         {"#h....", ".h#h..", "...h..", "......"}},
        {"fractional start snaps back along the line",
         0.5f,
         0,
         4.5f,
         2,
         {"aab...", ".baa..", "...b..", "......"}},
        {"steep line drawn upwards, pairs along x",
         0,
         3.5f,
         2,
         -0.5f,
         {".ba...", ".ab...", "ba....", "ab...."}},
        {"major extent below one pixel",
         1.2f,
         1,
         1.9f,
         1.6f,
         {"......", "......", "......", "......"}},
        {"horizontal, clipped at the left edge",
         -2.4f,
         1,
         3.4f,
         1,
         {"......", "####..", "......", "......"}},
        {"vertical, end points rounded halves to even",
         2,
         0.5f,
         2,
         2.5f,
         {"..#...", "..#...", "..#...", "......"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a white image and draws in black, so every pixel is the grey that
        // its pattern letter gives.
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        DrawLineAA(qRgb(0, 0, 0), image, c.x1, c.y1, c.x2, c.y2);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                const int grey = Grey(c.rows[y][x]);
                EXPECT_EQ(image.pixel(x, y), qRgb(grey, grey, grey)) << "at " << x << "," << y;
            }
        }
    }
}

TEST(DrawLineAA, BlendRoundsEachChannelToNearest) {
    // 0.5, 1.5 and 127.5 round to even; each channel on its own.
    EXPECT_EQ(BlendPixel(qRgb(1, 3, 255), qRgb(0, 0, 0), 0.5f), qRgb(0, 2, 128));
    EXPECT_EQ(BlendPixel(ToQRgb(kCurveBlue), ToQRgb(kCream), 0.25f),
              qRgb(195, 216, 231));  // 195.0, 216.5 → 216, 230.75 → 231
}

}  // namespace
}  // namespace kalvo
