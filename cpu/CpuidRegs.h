#pragma once

// Raw CPUID results: one execution (CpuidRegs) and everything read from one logical processor
// (CpuidRecord). Decoding works on these plain records only and never touches the hardware, so a
// recorded dump decodes exactly like the processor it was taken from.

#include <cstdint>
#include <map>

namespace kalvo::cpu {

// The four results of one CPUID execution.
struct CpuidRegs {
    std::uint32_t eax = 0;
    std::uint32_t ebx = 0;
    std::uint32_t ecx = 0;
    std::uint32_t edx = 0;

    friend bool operator==(const CpuidRegs&, const CpuidRegs&) = default;
};

// Whether `bit` (0..31) of `value` is 1.
constexpr bool TestBit(std::uint32_t value, int bit) {
    return bit >= 0 && bit < 32 && ((value >> bit) & 1u) != 0;
}

// The bits first..last (inclusive) of `value`; shifted down to bit 0 when `shift` is true.
constexpr std::uint32_t ExtractBits(std::uint32_t value, int first, int last, bool shift) {
    std::uint32_t mask = 0;
    for (int i = 0; i < 32; ++i) {
        if (first <= i && i <= last) {
            mask |= std::uint32_t{1} << i;
        }
    }
    const std::uint32_t bits = value & mask;
    return shift && first >= 0 && first < 32 ? bits >> first : bits;
}

// The CPUID registers of one logical processor, by leaf and subleaf. A processor without the
// instruction has an unsupported, empty record. A leaf that is not held reads as zeros: the
// decoders only ask for leaves within the reported maxima, and a recorded dump that omits one of
// those (AMD processors print no leaf 4) stands for a processor that returns zeros there.
class CpuidRecord {
  public:
    CpuidRecord() = default;
    static CpuidRecord Unsupported();

    bool Supported() const { return supported_; }
    bool Has(std::uint32_t leaf, std::uint32_t subleaf = 0) const;
    CpuidRegs Leaf(std::uint32_t leaf, std::uint32_t subleaf = 0) const;
    // Returns false (and keeps the first value) when the leaf and subleaf are already held.
    bool Set(std::uint32_t leaf, std::uint32_t subleaf, const CpuidRegs& regs);
    std::size_t Size() const { return leaves_.size(); }

  private:
    static std::uint64_t Key(std::uint32_t leaf, std::uint32_t subleaf) {
        return (std::uint64_t{leaf} << 32) | subleaf;
    }

    bool supported_ = true;
    std::map<std::uint64_t, CpuidRegs> leaves_;
};

// Leaves of the two ranges.
constexpr std::uint32_t kExtendedBase = 0x80000000u;
constexpr std::uint32_t kExtendedBrandFirst = 0x80000002u;
constexpr std::uint32_t kExtendedBrandLast = 0x80000004u;
constexpr std::uint32_t kExtendedAddressSizes = 0x80000008u;

// Cache enumeration through leaf 4 stops at this many subleaves.
constexpr std::uint32_t kMaxCacheIndexes = 256;

}  // namespace kalvo::cpu
