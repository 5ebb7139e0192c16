#include <gtest/gtest.h>

#include "engine/BgrColor.h"

namespace kalvo {
namespace {

// $00BBGGRR: red in the low byte.
static_assert(ToQRgb(kLightRed) == qRgb(0xFF, 0xA0, 0xA0));
static_assert(ToQRgb(kOrange) == qRgb(0xFF, 0x8C, 0x12));
static_assert(ToQRgb(kOlive) == qRgb(0x80, 0x80, 0x00));
static_assert(ToQRgb(0xFF000000u | kNavy) == qRgb(0, 0, 0x80));  // the high byte is not alpha

TEST(BgrColor, QColorHasTheSameChannels) {
    const QColor colour = ToQColor(kCurveBlue);
    EXPECT_EQ(colour.red(), 0x0F);
    EXPECT_EQ(colour.green(), 0x71);
    EXPECT_EQ(colour.blue(), 0xCB);
    EXPECT_EQ(colour.alpha(), 0xFF);
}

}  // namespace
}  // namespace kalvo
