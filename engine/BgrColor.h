#pragma once

// The program's colour values: 32-bit $00BBGGRR, red in the low byte, blue in the third. Qt's
// QRgb has red and blue the other way round (0xAARRGGBB), so every value goes through ToQRgb
// before it reaches a QImage or a widget.

#include <QColor>
#include <QRgb>
#include <cstdint>

namespace kalvo {

using BgrColor = std::uint32_t;

// Opaque QRgb of a $00BBGGRR value; the unused high byte is ignored.
constexpr QRgb ToQRgb(BgrColor colour) {
    return qRgb(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                static_cast<int>((colour >> 16) & 0xFFu));
}

inline QColor ToQColor(BgrColor colour) {
    return QColor(ToQRgb(colour));
}

// Run state of GoPanel; light green, yellow and red are also the health colours good, warning
// and error/critical.
constexpr BgrColor kLightGreen = 0x0080FF80;
constexpr BgrColor kLightMagenta = 0x00FFA8FF;
constexpr BgrColor kLightRed = 0x00A0A0FF;
constexpr BgrColor kLightBlue = 0x00FFD8A8;
constexpr BgrColor kLightYellow = 0x00A0FFFF;

// Font colours of the state panels and of the health verdict.
constexpr BgrColor kGreen = 0x008000;
constexpr BgrColor kPurple = 0x800080;
constexpr BgrColor kRed = 0x0000FF;
constexpr BgrColor kNavy = 0x800000;
constexpr BgrColor kOlive = 32896;  // 0x008080

// The performance diagram.
constexpr BgrColor kGridGrey = 0x00F0F0F0;
constexpr BgrColor kCream = 0x00F0FBFF;
constexpr BgrColor kCurveBlue = 0x00CB710F;
constexpr BgrColor kOrange = 0x00128CFF;

}  // namespace kalvo
