#pragma once

// Numbers and dates as the user reads them: the thousands and decimal separators and the date
// and time formats of the user's locale (QLocale's default locale, which tests may set).

#include <QDateTime>
#include <QString>

namespace kalvo::platform {

// Fixed-point with thousands separators and `decimals` decimals ("%.2n" style).
QString FormatNumber(double value, int decimals);

// General format with `digits` significant digits and no thousands separators, as in
// "43690.6666666667".
QString FormatGeneral(long double value, int digits = 15);

// Short date and long time of the user's locale, as one text ("13/12/2026 14:05:09").
QString FormatDateTime(const QDateTime& when);

}  // namespace kalvo::platform
