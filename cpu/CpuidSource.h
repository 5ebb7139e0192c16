#pragma once

// Where raw CPUID registers come from: this machine's processors (HostCpuidSource) or a recorded
// dump (ReplayCpuidSource). A source reads on one logical processor at a time; PinTo moves the
// reading to another one.

#include <cstdint>

#include "cpu/CpuidRegs.h"

namespace kalvo::cpu {

class CpuidSource {
  public:
    virtual ~CpuidSource() = default;
    // Whether the processor has the CPUID instruction (the ID-flag test).
    virtual bool Supported() = 0;
    // Moves the reading to the logical processors of `mask` (one bit: bit n = processor n).
    // Returns 0, or the error number of the refusal.
    virtual int PinTo(std::uint32_t mask) = 0;
    // Ends every pinning: the reading goes back to where it was before the first PinTo.
    virtual void Unpin() = 0;
    // CPUID with EAX = leaf and ECX = subleaf on the processor the reading is on.
    virtual CpuidRegs Query(std::uint32_t leaf, std::uint32_t subleaf) = 0;
};

// Reads, on the processor the source is on, every leaf that decoding uses: leaf 0, then leaves
// 1, 3 and 6 and all cache subleaves of leaf 4 as far as the standard maximum reaches, then
// 80000000h and 80000001h..80000008h as far as the extended maximum reaches. An unsupported
// source gives an unsupported record.
CpuidRecord ReadCpuidRecord(CpuidSource& source);

// Undoes a source's pinning when the scope ends, however it ends.
class PinningScope {
  public:
    explicit PinningScope(CpuidSource& source) : source_(source) {}
    ~PinningScope() { source_.Unpin(); }
    PinningScope(const PinningScope&) = delete;
    PinningScope& operator=(const PinningScope&) = delete;

  private:
    CpuidSource& source_;
};

}  // namespace kalvo::cpu
