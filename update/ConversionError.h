#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace kalvo::update {

// A text that should hold an integer does not: "'%s' is not a valid integer value".
class ConversionError : public std::runtime_error {
  public:
    explicit ConversionError(const QString& text);
};

// The 32-bit signed integer written in `text`: an optional sign and decimal digits, nothing
// else. Throws ConversionError for anything else, the empty text and values out of range.
std::int32_t StrToInt(const QString& text);

}  // namespace kalvo::update
