#include "engine/PerformanceDiagram.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "engine/BgrColor.h"
#include "platform/UserLocale.h"

namespace kalvo {

namespace {

// To nearest, halves to even (the default floating-point rounding mode).
int RoundToInt(double value) {
    return static_cast<int>(std::nearbyint(value));
}

void PlotBlended(QImage& bitmap, int x, int y, QRgb colour, float weight) {
    if (x < 0 || y < 0 || x >= bitmap.width() || y >= bitmap.height()) {
        return;
    }
    bitmap.setPixel(x, y, BlendPixel(colour, bitmap.pixel(x, y), weight));
}

// The axis-parallel case of DrawLineAA: every pixel from one rounded end point to the other, both
// included, as a one-pixel pen draws it.
void DrawStraightLine(QImage& bitmap, QRgb colour, int x1, int y1, int x2, int y2) {
    const int stepX = x2 > x1 ? 1 : (x2 < x1 ? -1 : 0);
    const int stepY = y2 > y1 ? 1 : (y2 < y1 ? -1 : 0);
    for (int x = x1, y = y1;; x += stepX, y += stepY) {
        PlotBlended(bitmap, x, y, colour, 1.0f);
        if (x == x2 && y == y2) {
            break;
        }
    }
}

}  // namespace

PerformanceDiagram::PerformanceDiagram(QSize size, QColor windowColour, QColor textColour)
    : image_(size, QImage::Format_RGB32), windowColour_(windowColour), textColour_(textColour) {
    ClearDiagram();
}

void PerformanceDiagram::AddTransforms(double count) {
    accumulator_ += count;
}

void PerformanceDiagram::SampleDiagram() {
    // Transforms counted over 2 seconds, stored per second.
    accumulator_ = accumulator_ / 2;
    history_[historyPos_] = accumulator_;
    historyPos_ = (historyPos_ + 1) % kHistorySize;
    accumulator_ = 0;
    RedrawDiagram();
}

void PerformanceDiagram::ClearDiagram() {
    history_.fill(0);
    historyPos_ = 0;
    accumulator_ = 0;
    scaleFloor_ = kDefaultScaleFloor;
    RedrawDiagram();
}

void PerformanceDiagram::SetMode(DiagramMode mode) {
    mode_ = mode;
    RedrawDiagram();
}

double PerformanceDiagram::NewestValue() const {
    return history_[(historyPos_ + kHistorySize - 1) % kHistorySize];
}

DiagramScale PerformanceDiagram::Scale() const {
    double maxSample = 0;
    for (double v : history_) {
        maxSample = std::max(maxSample, v);
    }
    return ComputeScale(maxSample, scaleFloor_, image_.height());
}

DiagramScale PerformanceDiagram::ComputeScale(double maxSample, int scaleFloor, int height) {
    DiagramScale scale;
    scale.top = std::max(scaleFloor, RoundToInt(maxSample + 0.5));
    scale.gridStep = RoundToInt(scale.top / 40.0) * 10;
    // Row 0 and the last row stay free: samples run from `base` (0) up to row 1 (top).
    const int h = height - 2;
    const int base = h + 1;
    for (int k = 1; k <= 5; ++k) {
        const double y = base - static_cast<double>(k) * scale.gridStep * h / scale.top;
        scale.gridRows[k - 1] = static_cast<int>(y);  // towards zero
    }
    return scale;
}

void PerformanceDiagram::RedrawDiagram() {
    if (!image_.isNull()) {
        const DiagramScale scale = Scale();
        QPainter painter(&image_);
        painter.fillRect(image_.rect(), windowColour_);
        painter.setPen(QPen(ToQColor(kGridGrey), 1));
        for (int row : scale.gridRows) {
            painter.drawLine(0, row, image_.width(), row);
        }
        DrawCurve(painter, scale.top);
        if (NewestValue() > 0) {
            DrawLabel(painter);
        }
    }
    if (redrawn_) {
        redrawn_();
    }
}

// From the newest sample at the right edge to the oldest at the left, one column of width dx per
// sample: the area under each stretch filled in cream, then the stretch of the curve, then the
// dot of the sample at its right end. The curve starts and ends on the base line, one step
// beyond each edge.
void PerformanceDiagram::DrawCurve(QPainter& painter, int top) {
    const int w = image_.width();
    const int h = image_.height() - 2;
    const int base = h + 1;
    const QColor cream = ToQColor(kCream);
    const QRgb curve = ToQRgb(kCurveBlue);

    const float dx = static_cast<float>(w) / (kHistorySize - 1);
    float x = static_cast<float>(w);
    float px = x;
    float py = static_cast<float>(base);
    float previousY = 0;
    // The 20 samples, then the closing step down to the base line.
    for (int j = 0; j <= kHistorySize; ++j) {
        float y = static_cast<float>(base);
        if (j < kHistorySize) {
            const double v =
                history_[((historyPos_ - j - 1) % kHistorySize + kHistorySize) % kHistorySize];
            y = static_cast<float>(base - h * v / top);
        }
        if (j == 0) {
            previousY = y;
        } else {
            const QPolygon area({QPoint(RoundToInt(x + dx), RoundToInt(previousY)),
                                 QPoint(RoundToInt(x + dx), base), QPoint(RoundToInt(x), base),
                                 QPoint(RoundToInt(x), RoundToInt(y))});
            painter.setPen(QPen(cream, 1));
            painter.setBrush(cream);
            painter.drawPolygon(area);
        }
        DrawLineAA(curve, image_, px + 0.5f, py, x - 0.5f, y);
        px = x;
        py = y;
        if (mode_ != DiagramMode::dmFlat) {
            DrawDot(painter, x + dx, previousY);
        }
        previousY = y;
        x = x - dx;
    }
}

void PerformanceDiagram::DrawDot(QPainter& painter, float x, float y) {
    QColor outline = ToQColor(kCream);
    QColor fill = ToQColor(kCream);
    switch (mode_) {
        case DiagramMode::dmDots:
            outline = ToQColor(kCurveBlue);
            break;
        case DiagramMode::dmDotsBlue:
            fill = ToQColor(kGreen);
            break;
        case DiagramMode::dmDotsHot:
            fill = ToQColor(kOrange);
            break;
        case DiagramMode::dmFlat:
            return;
    }
    const int cx = RoundToInt(x);
    const int cy = RoundToInt(y);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    // A 1-pixel pen adds one pixel to the box: the dot covers cx − 2 … cx + 2.
    painter.drawEllipse(QRect(cx - 2, cy - 2, 4, 4));
}

QString PerformanceDiagram::LabelText() const {
    const double newest = NewestValue();
    if (newest <= 0) {
        return {};
    }
    return QStringLiteral("~%1 FT/s").arg(platform::FormatNumber(newest, 0));
}

void PerformanceDiagram::DrawLabel(QPainter& painter) {
    painter.setPen(QPen(textColour_, 1));
    // Text needs the fonts of a GUI application; a program without one (the command line) gets
    // the arrow alone rather than an abort.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        painter.drawText(QRect(4, 12, image_.width(), image_.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, LabelText());
    }
    // A small arrow pointing left.
    painter.drawLine(3, 12, 12, 12);
    painter.drawLine(3, 12, 7, 9);
    painter.drawLine(3, 12, 7, 15);
}

QRgb BlendPixel(QRgb colour, QRgb old, float w) {
    const double weight = w;
    auto channel = [weight](int c, int o) { return RoundToInt(weight * c + (1.0 - weight) * o); };
    return qRgb(channel(qRed(colour), qRed(old)), channel(qGreen(colour), qGreen(old)),
                channel(qBlue(colour), qBlue(old)));
}

void DrawLineAA(QRgb colour, QImage& bitmap, float x1, float y1, float x2, float y2) {
    if (x1 == x2 || y1 == y2) {
        DrawStraightLine(bitmap, colour, RoundToInt(x1), RoundToInt(y1), RoundToInt(x2),
                         RoundToInt(y2));
        return;
    }
    const float ax = std::fabs(x2 - x1);
    const float ay = std::fabs(y2 - y1);
    const bool xMajor = ax > ay;
    float major = xMajor ? x1 : y1;
    float minor = xMajor ? y1 : x1;
    const float majorEnd = xMajor ? x2 : y2;
    const float minorEnd = xMajor ? y2 : x2;

    const int n = static_cast<int>(xMajor ? ax : ay);
    if (n == 0) {
        return;
    }
    const float majorStep = majorEnd > major ? 1.0f : -1.0f;
    const float minorStep = (minorEnd - minor) / static_cast<float>(n);

    // Start on a whole major position, moving the minor coordinate along the line with it.
    const float f = major - std::trunc(major);
    major = std::trunc(major);
    minor += (majorStep < 0 ? f : -f) * minorStep;

    for (int i = 0; i < n; ++i) {
        const int p = static_cast<int>(major);
        // The pixel pair straddling the line: floor, not truncation, so that a minor coordinate
        // left of or above the image still gives weights between 0 and 1.
        const float q = std::floor(minor);
        const float r = minor - q;
        const int qi = static_cast<int>(q);
        if (xMajor) {
            PlotBlended(bitmap, p, qi, colour, 1.0f - r);
            PlotBlended(bitmap, p, qi + 1, colour, r);
        } else {
            PlotBlended(bitmap, qi, p, colour, 1.0f - r);
            PlotBlended(bitmap, qi + 1, p, colour, r);
        }
        major += majorStep;
        minor += minorStep;
    }
}

}  // namespace kalvo
