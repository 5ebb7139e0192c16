// The update index downloaded from the update server, and the entry chosen from it.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "update/UpdateIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const kalvo::update::TMyUpdateMode mode :
         {kalvo::update::umAuto, kalvo::update::umSetup, kalvo::update::umPortable}) {
        try {
            const kalvo::update::UpdateIndex index = kalvo::update::ReadUpdateIndex(text, mode);
            for (const bool installed : {false, true}) {
                const kalvo::update::FoundEntry entry =
                    kalvo::update::ChooseIndexEntry(index, mode, installed);
                if (entry.size < 0) {
                    __builtin_trap();
                }
            }
        } catch (const std::runtime_error&) {
            // An index of another version.
        }
    }
    return 0;
}
