/*
 * Checks the locale-dependent text helpers by setting the process's default QLocale and comparing
 * their output with fixed strings. Each test sets the locale it needs, and the fixture puts the
 * system locale back afterwards.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "platform/UserLocale.h"

namespace kalvo::platform {
namespace {

class UserLocaleTest : public ::testing::Test {
  protected:
    // QLocale::setDefault changes process-wide state, so without this reset a German default left
    // by one test would shape the output of every later test.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(UserLocaleTest, NumbersFollowTheUsersSeparators) {
    // Each case holds a locale, a value, the decimals and the expected text. The third case
    // expects 0.005 at two decimals to round up to 0.01, and the fourth expects the sign ahead of
    // the grouped digits.
    const struct {
        QLocale locale;
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), 1234567.891, 2, "1,234,567.89"},
        {QLocale(QLocale::German, QLocale::Germany), 1234.5, 1, "1.234,5"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 0.005, 2, "0.01"},
        {QLocale(QLocale::English, QLocale::UnitedStates), -1234.5, 2, "-1,234.50"},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(FormatNumber(c.value, c.decimals).toStdString(), c.text);
    }
}

TEST_F(UserLocaleTest, GeneralFormatHasFifteenDigitsAndNoGrouping) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // 2 × 65536 / 3 is 43690.666…, so fifteen significant digits give five before the point and
    // ten after it, with the last one rounded up to 7.
    EXPECT_EQ(FormatGeneral(2.0L * 65536 / 3).toStdString(), "43690.6666666667");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // German output shows the decimal comma but no thousands dot here, unlike FormatNumber's
    // 1.234,5 above.
    EXPECT_EQ(FormatGeneral(1234.5L).toStdString(), "1234,5");
}

TEST_F(UserLocaleTest, DateTimeHasShortDateAndLongTimeWithoutZone) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Day 13 cannot be read as a month, so a swap of day and month would fail the prefix check.
    // Any long-time form around 2:05:09 passes, as long as no zone appears.
    const QDateTime when(QDate(2026, 12, 13), QTime(14, 5, 9));
    const QString text = FormatDateTime(when);
    EXPECT_TRUE(text.startsWith(QLatin1String("12/13/26 "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("2:05:09"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("UTC"))) << text.toStdString();
}

}  // namespace
}  // namespace kalvo::platform
