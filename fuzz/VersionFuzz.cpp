// Version texts of the update index and of the score database.

#include <cstddef>
#include <cstdint>

#include "update/ConversionError.h"
#include "update/VersionCompare.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // ParseVersion runs only for its failures; its result is dropped.
    try {
        (void)kalvo::update::ParseVersion(text);
    } catch (const kalvo::update::ConversionError&) {
    }
    try {
        const int order = kalvo::update::CompareVersions(text, QStringLiteral("1.2.3.4"));
        // Comparison must be antisymmetric and reflexive: swapping the operands negates the result
        // and a text equals itself; a ConversionError from any of the three calls skips the check.
        if (kalvo::update::CompareVersions(QStringLiteral("1.2.3.4"), text) != -order ||
            kalvo::update::CompareVersions(text, text) != 0) {
            __builtin_trap();
        }
    } catch (const kalvo::update::ConversionError&) {
    }
    return 0;
}
