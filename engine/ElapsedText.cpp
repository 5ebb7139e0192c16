#include "engine/ElapsedText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kalvo {

QString ElapsedText(double days) {
    constexpr std::int64_t kMsPerDay = 24 * 60 * 60 * 1000;
    // Rounded to whole milliseconds first: a day fraction is rarely exact in binary, and 4 s
    // could otherwise come out as 3.999… and show as 03. Days and time of day come from the same
    // count, so they never disagree at midnight.
    const auto ms = static_cast<std::int64_t>(std::nearbyint(std::max(days, 0.0) * kMsPerDay));
    const std::int64_t wholeDays = ms / kMsPerDay;
    const std::int64_t seconds = ms % kMsPerDay / 1000;
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (wholeDays == 0) {
        return time;
    }
    return QStringLiteral("%1d %2").arg(wholeDays).arg(time);
}

}  // namespace kalvo
