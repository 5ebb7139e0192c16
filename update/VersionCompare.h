#pragma once

// Four-part version texts such as "2.0.1.96".

#include <QString>
#include <array>
#include <cstdint>

namespace kalvo::update {

using VersionParts = std::array<std::int32_t, 4>;

// Takes the next part from the front of `text`: walks it from the first character, collects the
// decimal digits, skips every other character, and stops after the first "," or "." or at the
// end; the walked characters are removed from `text`. Throws ConversionError when no digits were
// found or the number does not fit 32 bits.
std::int32_t TakeVersionPart(QString& text);

// The four parts of a version text; throws ConversionError when it has fewer than four.
VersionParts ParseVersion(QString text);

// -1 when a is lower than b, 0 when equal, 1 when higher; an empty text counts as 0.0.0.0.
// Throws ConversionError for a text that is not a four-part version.
int CompareVersions(const QString& a, const QString& b);

}  // namespace kalvo::update
