/*
 * Stores CPUID results in a map keyed by leaf in the high 32 bits and subleaf in the low 32 bits.
 * A key that is not held reads as zero registers, and Set never overwrites.
 */
#include "cpu/CpuidRegs.h"

namespace kalvo::cpu {

CpuidRecord CpuidRecord::Unsupported() {
    CpuidRecord record;
    record.supported_ = false;
    return record;
}

bool CpuidRecord::Has(std::uint32_t leaf, std::uint32_t subleaf) const {
    return leaves_.count(Key(leaf, subleaf)) != 0;
}

CpuidRegs CpuidRecord::Leaf(std::uint32_t leaf, std::uint32_t subleaf) const {
    const auto it = leaves_.find(Key(leaf, subleaf));
    return it == leaves_.end() ? CpuidRegs{} : it->second;
}

bool CpuidRecord::Set(std::uint32_t leaf, std::uint32_t subleaf, const CpuidRegs& regs) {
    return leaves_.emplace(Key(leaf, subleaf), regs).second;
}

}  // namespace kalvo::cpu
