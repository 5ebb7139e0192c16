#pragma once

// The performance history strip: total throughput of all workers in transforms per second over
// the last 20 samples of 2 seconds each. The workers' transform counts go into an accumulator,
// the run's timer turns it into a sample every 2 seconds, and the strip is redrawn into an
// off-screen image that the window only copies. No widget code: the window passes in its system
// colours and repaints when told that the image changed.

#include <QColor>
#include <QImage>
#include <QSize>
#include <array>
#include <functional>

class QPainter;

namespace kalvo {

// The four items of the diagram's mode menu.
enum class DiagramMode {
    dmFlat,      // "&Flat Line": the curve without dots
    dmDots,      // "&Dots (White)"
    dmDotsBlue,  // "Dots (&Green)"
    dmDotsHot,   // "Dots (&Orange)"
};

// The vertical scale of one drawing.
struct DiagramScale {
    int top = 0;       // transforms per second at the top of the strip
    int gridStep = 0;  // transforms per second between grid lines
    // Rows of the five grid lines from the base upwards; rows outside the image are not drawn.
    std::array<int, 5> gridRows{};
};

class PerformanceDiagram {
  public:
    static constexpr int kHistorySize = 20;
    static constexpr int kDefaultScaleFloor = 25;

    // The image is created with the size of the window's paint box; windowColour is the system
    // colour of the background, textColour that of the label and its arrow. Starts cleared.
    PerformanceDiagram(QSize size, QColor windowColour, QColor textColour = Qt::black);

    // Window thread, inside a worker's synchronous count report.
    void AddTransforms(double count);
    // Takes one sample of the last 2 seconds and redraws.
    void SampleDiagram();
    // All samples and the accumulator 0, the scale back to its floor; redraws.
    void ClearDiagram();

    DiagramMode Mode() const { return mode_; }
    // The checked mode item; redraws.
    void SetMode(DiagramMode mode);

    // Draws the whole image, then calls the redrawn handler.
    void RedrawDiagram();
    // Called after every redraw: the window invalidates its paint box there.
    void SetRedrawnHandler(std::function<void()> handler) { redrawn_ = std::move(handler); }

    const QImage& Image() const { return image_; }
    double TransformAccumulator() const { return accumulator_; }
    const std::array<double, kHistorySize>& History() const { return history_; }
    int HistoryPos() const { return historyPos_; }
    int ScaleFloor() const { return scaleFloor_; }
    // The newest sample, shown in the label.
    double NewestValue() const;
    // "~1,000 FT/s" for the newest sample in the user's number format; empty (no label) when the
    // newest sample is 0.
    QString LabelText() const;
    // The scale the next drawing uses.
    DiagramScale Scale() const;

    // The scale for the largest sample, the scale floor and an image of `height` rows.
    static DiagramScale ComputeScale(double maxSample, int scaleFloor, int height);

  private:
    void DrawCurve(QPainter& painter, int top);
    void DrawDot(QPainter& painter, float x, float y);
    void DrawLabel(QPainter& painter);

    QImage image_;
    QColor windowColour_;
    QColor textColour_;
    DiagramMode mode_ = DiagramMode::dmDots;
    double accumulator_ = 0;
    std::array<double, kHistorySize> history_{};
    int historyPos_ = 0;  // where the next sample goes; the newest is just before it
    int scaleFloor_ = kDefaultScaleFloor;
    std::function<void()> redrawn_;
};

// Anti-aliased line in `colour` with single-precision end points (x is the column, y the row),
// by Xiaolin Wu's method: each step along the major axis blends the two pixels that straddle the
// line on the minor axis, weighted by the distance to each. An axis-parallel line is an ordinary
// one-pixel line between the rounded end points; a line shorter than one pixel along its major
// axis draws nothing. Pixels outside the image are skipped.
void DrawLineAA(QRgb colour, QImage& bitmap, float x1, float y1, float x2, float y2);

// One pixel blended with `colour` at weight w: each of red, green and blue becomes
// w × colour + (1 − w) × old, rounded to nearest.
QRgb BlendPixel(QRgb colour, QRgb old, float w);

}  // namespace kalvo
