#pragma once

// What libkalvo-hw.so does for real, with the file-system root as a parameter so that tests
// run on a fixture tree: model-specific registers through the msr driver's device files and PCI
// configuration space through sysfs.

#include <cstdint>
#include <filesystem>

namespace kalvo::hw {

constexpr std::uint32_t kNoDevice = 0xFFFFFFFFu;

// Register `index` of logical processor `cpu` (dev/cpu/<cpu>/msr at offset `index`; needs the
// msr module and root).
bool ReadMsr(const std::filesystem::path& root, int cpu, std::uint32_t index, std::uint64_t& value);

// The `index`-th device (in bus, device, function order) of domain 0 whose sysfs `vendor` and
// `device` files hold these ids; its packed address, or kNoDevice.
std::uint32_t FindPciDevice(const std::filesystem::path& root, std::uint16_t vendorId,
                            std::uint16_t deviceId, std::uint8_t index);

// `size` (1, 2 or 4) bytes of the configuration space at `offset`, which must be aligned to the
// size. Reading fails where sysfs gives fewer bytes (beyond the first 64 without privilege).
bool ReadPciConfig(const std::filesystem::path& root, std::uint32_t address, std::uint32_t offset,
                   int size, std::uint32_t& value);
bool WritePciConfig(const std::filesystem::path& root, std::uint32_t address, std::uint32_t offset,
                    int size, std::uint32_t value);

}  // namespace kalvo::hw
