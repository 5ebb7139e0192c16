#pragma once

// Building raw CPUID records by hand and finding the recorded dumps of the test data.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "cpu/CpuidRegs.h"

namespace kalvo::cpu::test {

struct LeafEntry {
    std::uint32_t leaf;
    std::uint32_t subleaf;
    CpuidRegs regs;
};

inline CpuidRecord MakeRecord(std::initializer_list<LeafEntry> entries) {
    CpuidRecord record;
    for (const LeafEntry& e : entries) {
        record.Set(e.leaf, e.subleaf, e.regs);
    }
    return record;
}

// Leaf 0 with the given maximum and the 12-character vendor string in EBX, EDX, ECX.
inline CpuidRegs VendorLeaf(std::uint32_t maxLeaf, const char* vendorId) {
    std::uint32_t parts[3] = {};
    std::memcpy(parts, vendorId, 12);
    return {maxLeaf, parts[0], parts[2], parts[1]};
}

// Leaf 1 EBX with the logical-processor count and the initial APIC ID.
inline std::uint32_t Leaf1Ebx(std::uint32_t logicalCount, std::uint32_t apicId = 0) {
    return (apicId << 24) | (logicalCount << 16) | 0x0800u;
}

// Leaf 4 EAX of a data cache shared by `threads` with `cores` per package.
inline std::uint32_t CacheLeafEax(std::uint32_t cores, std::uint32_t threads,
                                  std::uint32_t type = 1, std::uint32_t level = 1) {
    return ((cores - 1) << 26) | ((threads - 1) << 14) | (level << 5) | type;
}

constexpr std::uint32_t kHttBit = 1u << 28;

inline std::string DumpPath(const std::string& name) {
    return std::string(KALVO_TEST_DATA_DIR) + "/cpuid/" + name;
}

}  // namespace kalvo::cpu::test
