#include "cpu/CpuidSource.h"

namespace kalvo::cpu {

namespace {
// Standard leaves besides 0 and 4: identification, serial number, thermal and power.
constexpr std::uint32_t kStandardLeaves[] = {1, 3, 6};
}  // namespace

CpuidRecord ReadCpuidRecord(CpuidSource& source) {
    if (!source.Supported()) {
        return CpuidRecord::Unsupported();
    }
    CpuidRecord record;
    const CpuidRegs leaf0 = source.Query(0, 0);
    record.Set(0, 0, leaf0);
    for (const std::uint32_t leaf : kStandardLeaves) {
        if (leaf <= leaf0.eax) {
            record.Set(leaf, 0, source.Query(leaf, 0));
        }
    }
    if (leaf0.eax >= 4) {
        // Subleaf n describes cache n; the first one of type 0 ends the list and is kept too.
        for (std::uint32_t subleaf = 0; subleaf < kMaxCacheIndexes; ++subleaf) {
            const CpuidRegs cache = source.Query(4, subleaf);
            record.Set(4, subleaf, cache);
            if (ExtractBits(cache.eax, 0, 4, true) == 0) {
                break;
            }
        }
    }
    const CpuidRegs extended = source.Query(kExtendedBase, 0);
    record.Set(kExtendedBase, 0, extended);
    for (std::uint32_t leaf = kExtendedBase + 1; leaf <= kExtendedAddressSizes; ++leaf) {
        if (leaf <= extended.eax) {
            record.Set(leaf, 0, source.Query(leaf, 0));
        }
    }
    return record;
}

}  // namespace kalvo::cpu
