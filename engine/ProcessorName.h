#pragma once

#include <QString>

namespace kalvo {

// Replaces every occurrence of `pattern` until none is left (case-sensitive), then does the
// same with the pattern's ASCII letters in lower case: "(R)" and "(r)" go, "(Tm)" stays.
QString ReplaceUntilGone(const QString& pattern, const QString& replacement, QString text);

// A processor brand text as the results list and the benchmark log show it: runs of blanks
// shrunk to one, "(R)", "(C)" and "(TM)" removed, and everything from the first " @ " on cut
// off. No trimming: "Intel (R) Xeon" becomes "Intel  Xeon".
QString CleanProcessorName(const QString& text);

}  // namespace kalvo
