// Entity decoding of plain runs.

#include <cstddef>
#include <cstdint>

#include "markup/EntityTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString decoded = kalvo::markup::DecodeEntities(text);
    // An entity never decodes into more than it was written as.
    if (decoded.size() > text.size()) {
        __builtin_trap();
    }
    if (size >= 2) {
        (void)kalvo::markup::NumericCharMap((data[0] << 8 | data[1]) % 256);
    }
    return 0;
}
