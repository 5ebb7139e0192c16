#pragma once

// The processor's maker as the 12-character vendor string of CPUID leaf 0 names it. The number
// of each vendor is also sent to the score database and chooses the vendor picture.

#include <cstdint>
#include <string_view>

#include "cpu/CpuidRegs.h"

namespace kalvo::cpu {

enum class CpuVendor : std::uint8_t {
    cvIntel = 0,
    cvAMD = 1,
    cvCyrix = 2,
    cvCentaur = 3,
    cvSiS = 4,
    cvNexGen = 5,
    cvTransmeta = 6,
    cvRise = 7,
    cvUMC = 8,
    cvNSC = 9,
};

constexpr int kVendorCount = 10;
constexpr int kVendorIdLength = 12;

// The ten vendor strings as one block, 12 characters per vendor, in enumeration order.
inline constexpr char kVendorBlock[] =
    "GenuineIntel"
    "AuthenticAMD"
    "CyrixInstead"
    "CentaurHauls"
    "SiS SiS SiS "
    "NexGenDriven"
    "GenuineTMx86"
    "RiseRiseRise"
    "UMC UMC UMC "
    "Geode by NSC";
static_assert(sizeof(kVendorBlock) == kVendorCount * kVendorIdLength + 1);

// The vendor whose 12 characters equal `vendorId` byte for byte, first match in the block;
// cvIntel when none matches.
CpuVendor VendorFromId(std::string_view vendorId);

// The vendor string of leaf 0: four characters each of EBX, EDX and ECX, low byte first.
std::string_view VendorIdOf(const CpuidRegs& leaf0, char (&buffer)[kVendorIdLength]);

}  // namespace kalvo::cpu
