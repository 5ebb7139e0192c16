/*
 * Splits four-part version texts into numbers and compares them part by part.
 */
#include "update/VersionCompare.h"

#include "update/ConversionError.h"

namespace kalvo::update {

std::int32_t TakeVersionPart(QString& text) {
    QString digits;
    qsizetype walked = 0;
    while (walked < text.size()) {
        const QChar c = text[walked++];
        if (c == u'.' || c == u',') {
            break;
        }
        if (c >= u'0' && c <= u'9') {
            digits += c;
        }
    }
    // Removing the walked characters, separator included, lets the next call start at the
    // following part. For example, "1.2,x3.4" yields 1, 2, 3, 4.
    text.remove(0, walked);
    return StrToInt(digits);
}

VersionParts ParseVersion(QString text) {
    VersionParts parts{};
    for (std::int32_t& part : parts) {
        part = TakeVersionPart(text);
    }
    return parts;
}

int CompareVersions(const QString& a, const QString& b) {
    const QString zero = QStringLiteral("0.0.0.0");
    // An empty text is replaced before parsing, because parsing it would find no digits and throw.
    const VersionParts left = ParseVersion(a.isEmpty() ? zero : a);
    const VersionParts right = ParseVersion(b.isEmpty() ? zero : b);
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (left[i] != right[i]) {
            return left[i] < right[i] ? -1 : 1;
        }
    }
    return 0;
}

}  // namespace kalvo::update
