#pragma once

#include <QString>

namespace kalvo {

// Elapsed run time as the status bar shows it: "hh:nn:ss" of the time of day, preceded by the
// whole days and "d " once a day has passed ("1d 01:03:04"). `days` is a difference of two
// date-times in days; a negative one (the clock was set back) shows as 00:00:00.
QString ElapsedText(double days);

}  // namespace kalvo
