#include <gtest/gtest.h>

#include "engine/ElapsedText.h"

namespace kalvo {
namespace {

constexpr double kSecond = 1.0 / 86400;

TEST(ElapsedText, HoursMinutesSecondsWithWholeDaysInFront) {
    struct Case {
        double days;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00:00"},
        {4 * kSecond, "00:00:04"},
        {(25 * 3600 + 3 * 60 + 4) * kSecond, "1d 01:03:04"},
        {(23 * 3600 + 59 * 60 + 59.6) * kSecond, "23:59:59"},  // seconds are cut, not rounded
        {1 - 0.0001 * kSecond, "1d 00:00:00"},  // within half a millisecond of a whole day
        {12 + 0.5, "12d 12:00:00"},
        {-3 * kSecond, "00:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ElapsedText(c.days), QString::fromLatin1(c.text)) << c.days;
    }
}

}  // namespace
}  // namespace kalvo
