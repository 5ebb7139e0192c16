// A downloaded score database turned into result records.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "online/ScoreDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const kalvo::online::IniDocument document(text);
    int records = 0;
    try {
        kalvo::online::LoadScoreDatabase(
            document, size % 2 == 0, QStringLiteral("1.2.0.0"),
            [&records](kalvo::online::OnlineResultItem) { ++records; });
    } catch (const std::runtime_error&) {
        // A bad number or version: the reading stops with its message.
    }
    return 0;
}
