/*
 * Answers MSR reads from a recorded dump.
 */
#include "cpu/DumpHardwareAccess.h"

#include <bit>

namespace kalvo::cpu {

bool DumpHardwareAccess::RdmsrTx(std::uint32_t index, std::uint32_t& eax, std::uint32_t& edx,
                                 std::uint32_t threadAffinityMask) {
    if (threadAffinityMask == 0) {
        return false;
    }
    // The lowest set bit of the mask picks the processor, so mask 0x6 reads processor 1's MSRs, or
    // the shared section when it has none of its own.
    const MsrValues* msrs = dump_.MsrsOf(std::countr_zero(threadAffinityMask));
    if (msrs == nullptr) {
        return false;
    }
    const auto it = msrs->find(index);
    if (it == msrs->end() || !it->second) {
        return false;
    }
    // The low 32 bits go to eax and the high 32 bits to edx.
    eax = static_cast<std::uint32_t>(*it->second);
    edx = static_cast<std::uint32_t>(*it->second >> 32);
    return true;
}

}  // namespace kalvo::cpu
