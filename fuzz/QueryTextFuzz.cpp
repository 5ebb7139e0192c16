// The decoding of escaped texts the score database sends back, and the escaping round trip.

#include <cstddef>
#include <cstdint>

#include "online/QueryEscaping.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)kalvo::online::DecodeQueryText(text);
    (void)kalvo::online::TrimControls(text);
    // One escaping is undone by one decoding, except for the bytes escaped twice on purpose
    // (below "%"), which take a second decoding.
    const QString pair = kalvo::online::EncodeQueryPair(QStringLiteral("v"), text);
    const QString once = kalvo::online::DecodeQueryText(pair.mid(2));
    if (kalvo::online::DecodeQueryText(once) != kalvo::online::DecodeQueryText(text) &&
        !text.contains(u'%')) {
        __builtin_trap();
    }
    return 0;
}
