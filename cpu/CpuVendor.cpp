/*
 * Maps the 12-byte vendor string of CPUID leaf 0, built from its registers, to a vendor number by
 * comparison with each entry of the vendor block.
 */
#include "cpu/CpuVendor.h"

#include <cstring>

namespace kalvo::cpu {

CpuVendor VendorFromId(std::string_view vendorId) {
    // A string of any other length cannot match an entry, so it falls back to cvIntel.
    if (vendorId.size() != kVendorIdLength) {
        return CpuVendor::cvIntel;
    }
    for (int v = 0; v < kVendorCount; ++v) {
        if (std::memcmp(kVendorBlock + v * kVendorIdLength, vendorId.data(), kVendorIdLength) ==
            0) {
            return static_cast<CpuVendor>(v);
        }
    }
    return CpuVendor::cvIntel;
}

std::string_view VendorIdOf(const CpuidRegs& leaf0, char (&buffer)[kVendorIdLength]) {
    const std::uint32_t parts[] = {leaf0.ebx, leaf0.edx, leaf0.ecx};
    for (int p = 0; p < 3; ++p) {
        for (int b = 0; b < 4; ++b) {
            buffer[p * 4 + b] = static_cast<char>((parts[p] >> (8 * b)) & 0xFFu);
        }
    }
    return std::string_view(buffer, kVendorIdLength);
}

}  // namespace kalvo::cpu
