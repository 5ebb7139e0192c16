/*
 * Parses decimal text into a 32-bit signed integer by hand, accepting only an optional sign
 * followed by ASCII digits. Any other text makes it throw ConversionError, whose message quotes
 * the text.
 */
#include "update/ConversionError.h"

#include <limits>

namespace kalvo::update {

ConversionError::ConversionError(const QString& text)
    : std::runtime_error(
          QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString()) {}

std::int32_t StrToInt(const QString& text) {
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+')) {
        ++i;
    }
    // Empty text, or a sign with no digits after it, is rejected.
    if (i == text.size()) {
        throw ConversionError(text);
    }
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            throw ConversionError(text);
        }
        value = value * 10 + (c - u'0');
        // Digits stop being accepted once the value passes 2,147,483,648, the magnitude only
        // "-2147483648" may reach, so the 64-bit value never overflows.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
            throw ConversionError(text);
        }
    }
    value = negative ? -value : value;
    // After the sign is applied, "2147483648" is rejected while "-2147483648" returns the int32
    // minimum.
    if (value > std::numeric_limits<std::int32_t>::max()) {
        throw ConversionError(text);
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace kalvo::update
