/*
 * Paints every picture with QPainter, so the program needs no image files. The square pictures
 * share a 64-unit canvas: Canvas makes a transparent pixmap, ScaleToUnits maps units to pixels,
 * and DrawChip and DrawWave draw the shared chip and wave motifs. Vendor pictures differ only in
 * the VendorLook row chosen by vendor number. The small list pictures and manage icons draw in the
 * pixel coordinates of a 16-pixel canvas. The About background scales its shapes to the width and
 * height it is given.
 */
#include "ui/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace kalvo::ui {

namespace {

// Every picture is drawn on a square canvas of 64 units scaled to the pixmap's size.
constexpr double kUnits = 64.0;

QPixmap Canvas(int size) {
    QPixmap pixmap(size, size);
    // The transparent fill is needed because a new QPixmap's contents are undefined.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void ScaleToUnits(QPainter& painter, int size) {
    painter.setRenderHint(QPainter::Antialiasing);
    // Example: size 32 gives a scale of 0.5, so the 46-unit chip body becomes 23 pixels wide.
    painter.scale(size / kUnits, size / kUnits);
}

// A processor package seen from above: pins on all four sides around a body of `body` colour.
void DrawChip(QPainter& painter, const QColor& body, const QColor& pins) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(pins);
    // Six pins per side at 6.5-unit steps from 14.5. The last pin starts at 47 and ends at 50,
    // inside the body's 9 to 55 span.
    for (int i = 0; i < 6; ++i) {
        const double at = 14.5 + i * 6.5;
        painter.drawRoundedRect(QRectF(at, 3, 3, 8), 1, 1);
        painter.drawRoundedRect(QRectF(at, 53, 3, 8), 1, 1);
        painter.drawRoundedRect(QRectF(3, at, 8, 3), 1, 1);
        painter.drawRoundedRect(QRectF(53, at, 8, 3), 1, 1);
    }
    // The body is drawn after the pins so it covers their inner ends and leaves only the tips
    // showing.
    QLinearGradient shade(0, 8, 0, 56);
    shade.setColorAt(0, body.lighter(135));
    shade.setColorAt(1, body.darker(125));
    painter.setBrush(shade);
    painter.setPen(QPen(body.darker(170), 1.2));
    painter.drawRoundedRect(QRectF(9, 9, 46, 46), 5, 5);
}

// A few periods of a decaying wave across the die: the transform the program computes.
void DrawWave(QPainter& painter, const QRectF& box, const QColor& colour, double width) {
    QPainterPath wave;
    constexpr int kSteps = 48;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps;
        // t runs from 0 to 1 across three full sine periods, and the amplitude falls linearly from
        // 1 at the left to 0.4 at the right. At i = 0, y is 0, so the wave starts at the box's
        // vertical centre.
        const double y = std::sin(t * 3.0 * 2.0 * std::numbers::pi) * (1.0 - 0.6 * t);
        // y is scaled by half the box height and subtracted, because the painter's y axis grows
        // downward and positive sine values should rise.
        const QPointF point(box.left() + t * box.width(), box.center().y() - y * box.height() / 2);
        if (i == 0) {
            wave.moveTo(point);
        } else {
            wave.lineTo(point);
        }
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(wave);
}

struct VendorLook {
    QColor body;
    QColor die;
    QColor mark;
    bool gridDie;  // a die of four cores; otherwise concentric rings
};

// Indexed by vendor number, so it needs one row for each number below kVendorPictureCount.
const VendorLook kVendorLooks[kVendorPictureCount] = {
    // body                   die                     mark                    grid
    {QColor(0x3b, 0x5b, 0x7f), QColor(0x9f, 0xb8, 0xcf), QColor(0xf4, 0xf7, 0xfa), true},
    {QColor(0x3a, 0x4a, 0x3a), QColor(0xa7, 0xbc, 0x9a), QColor(0xf5, 0xf8, 0xf2), false},
};

void DrawSmallBox(QPainter& painter, const QColor& fill, const QColor& edge) {
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
}

}  // namespace

QPixmap ApplicationPicture(int size) {
    QPixmap pixmap = Canvas(size);
    QPainter painter(&pixmap);
    ScaleToUnits(painter, size);
    DrawChip(painter, QColor(0x2e, 0x34, 0x40), QColor(0xb0, 0xb8, 0xc4));
    // The glow fades from partly transparent orange at the centre to fully transparent at radius
    // 22. It is painted before the wave so that it sits behind it.
    QRadialGradient glow(QPointF(32, 32), 22);
    glow.setColorAt(0, QColor(0xff, 0x9a, 0x2e, 90));
    glow.setColorAt(1, QColor(0xff, 0x9a, 0x2e, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawRect(QRectF(10, 10, 44, 44));
    DrawWave(painter, QRectF(14, 20, 36, 24), QColor(0xff, 0x80, 0x00), 3.2);
    return pixmap;
}

QIcon ApplicationIcon() {
    QIcon icon;
    // Adding one pixmap per size lets QIcon choose the closest size instead of scaling a single
    // picture.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(ApplicationPicture(size));
    }
    return icon;
}

QPixmap VendorPicture(int vendor, int size) {
    // A vendor number out of range returns a null pixmap rather than reading past kVendorLooks.
    if (vendor < 0 || vendor >= kVendorPictureCount) {
        return QPixmap();
    }
    const VendorLook& look = kVendorLooks[vendor];
    QPixmap pixmap = Canvas(size);
    QPainter painter(&pixmap);
    ScaleToUnits(painter, size);
    DrawChip(painter, look.body, QColor(0xc8, 0xaa, 0x5a));
    painter.setPen(QPen(look.body.darker(150), 0.8));
    painter.setBrush(look.die);
    painter.drawRect(QRectF(17, 17, 30, 30));
    painter.setPen(QPen(look.mark, 1.4));
    painter.setBrush(Qt::NoBrush);
    if (look.gridDie) {
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 2; ++column) {
                // Four 11-unit squares 13 units apart cover 20 to 31 and 33 to 44, inside the 17
                // to 47 die.
                painter.drawRect(QRectF(20 + column * 13, 20 + row * 13, 11, 11));
            }
        }
    } else {
        for (const double inset : {3.0, 8.0, 12.0}) {
            // Insets of 3, 8 and 12 give rings 24, 14 and 6 units across, all centred on the die.
            painter.drawEllipse(QRectF(17 + inset, 17 + inset, 30 - 2 * inset, 30 - 2 * inset));
        }
    }
    return pixmap;
}

QPixmap SmallPicture(SmallImage image) {
    QPixmap pixmap = Canvas(16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (image) {
        case SmallImage::siFeatureAbsent:
            DrawSmallBox(painter, QColor(0xf2, 0xf2, 0xf2), QColor(0xa0, 0xa0, 0xa0));
            painter.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 1.6, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
            break;
        case SmallImage::siFeaturePresent:
            DrawSmallBox(painter, QColor(0x4c, 0xaf, 0x50), QColor(0x2e, 0x7d, 0x32));
            painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5)}));
            break;
        case SmallImage::siOnlineResult:
        case SmallImage::siOwnProcessor: {
            const bool own = image == SmallImage::siOwnProcessor;
            // Only the chip cases scale to units. The other cases draw in the pixel coordinates of
            // the 16-pixel canvas.
            painter.scale(16 / kUnits, 16 / kUnits);
            DrawChip(painter, own ? QColor(0xe0, 0x70, 0x10) : QColor(0x70, 0x78, 0x84),
                     QColor(0x90, 0x90, 0x90));
            break;
        }
    }
    return pixmap;
}

QIcon ManageIcon(ManageImage image) {
    QPixmap pixmap = Canvas(16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The default pen for miVisit and miCopy. miDelete replaces it with a thicker red pen.
    const QPen line(QColor(0x30, 0x40, 0x60), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(line);
    switch (image) {
        case ManageImage::miDelete:
            painter.setPen(QPen(QColor(0xc0, 0x30, 0x30), 2.2, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(4, 4), QPointF(12, 12));
            painter.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
        case ManageImage::miVisit:
            painter.drawEllipse(QRectF(2, 2, 12, 12));
            painter.drawEllipse(QRectF(5.5, 2, 5, 12));
            painter.drawLine(QPointF(2, 8), QPointF(14, 8));
            break;
        case ManageImage::miCopy:
            painter.setBrush(Qt::white);
            painter.drawRect(QRectF(2.5, 2.5, 8, 9));
            painter.drawRect(QRectF(5.5, 4.5, 8, 9));
            break;
    }
    return QIcon(pixmap);
}

QPixmap AboutBackground(QSize size) {
    // There is no transparent fill here because the gradient paints every pixel next.
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0xfb, 0xfc, 0xfe));
    sky.setColorAt(1, QColor(0xdc, 0xe6, 0xf2));
    painter.fillRect(pixmap.rect(), sky);

    // Faint spectrum bars along the bottom and the wave of the icon across the middle.
    const double w = size.width();
    const double h = size.height();
    painter.setPen(Qt::NoPen);
    constexpr int kBars = 32;
    for (int i = 0; i < kBars; ++i) {
        const double t = (i + 0.5) / kBars;
        // Two Gaussian humps, peaking near 30% and 72% of the width, sit on a floor of 2% of the
        // height. For example, the bar at t ≈ 0.297 is about 0.28h + 0.02h = 0.30h tall, and the
        // second hump adds almost nothing there.
        const double height = h * 0.28 * std::exp(-std::pow((t - 0.3) * 5, 2)) +
                              h * 0.12 * std::exp(-std::pow((t - 0.72) * 7, 2)) + h * 0.02;
        painter.setBrush(QColor(0x7f, 0x9c, 0xc0, 60));
        // Each bar is one slot wide less a pixel on each side, and its bottom sits 16% of the
        // height above the lower edge.
        painter.drawRect(QRectF(i * w / kBars + 1, h - height - h * 0.16, w / kBars - 2, height));
    }
    DrawWave(painter, QRectF(w * 0.06, h * 0.28, w * 0.88, h * 0.3), QColor(0xff, 0x80, 0x00, 70),
             3);
    // The icon's side is 22% of the height. It is placed at the right with a margin of 5% of the
    // height, slightly faded.
    const QPixmap icon = ApplicationPicture(static_cast<int>(h * 0.22));
    painter.setOpacity(0.9);
    painter.drawPixmap(QPointF(w - icon.width() - h * 0.05, h * 0.45), icon);
    return pixmap;
}

}  // namespace kalvo::ui
