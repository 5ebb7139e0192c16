#pragma once

// The hardware-access library as temperature reading uses it: model-specific registers and PCI
// configuration space. HardwareDriver binds the real library; a recorded dump and the tests
// stand in for it with their own implementations.

#include <cstdint>

namespace kalvo::cpu {

constexpr std::uint32_t kNoPciDevice = 0xFFFFFFFFu;

class HardwareAccess {
  public:
    virtual ~HardwareAccess() = default;
    // True while the library is held (even when its initialisation failed).
    virtual bool DriverLoaded() const = 0;
    // Reads model-specific register `index` on the processors of `threadAffinityMask`;
    // false when it cannot be read.
    virtual bool RdmsrTx(std::uint32_t index, std::uint32_t& eax, std::uint32_t& edx,
                         std::uint32_t threadAffinityMask) = 0;
    // The PCI address (bus << 8 | device << 3 | function) of the `index`-th device with these
    // ids; kNoPciDevice when there is none.
    virtual std::uint32_t FindPciDeviceById(std::uint16_t vendorId, std::uint16_t deviceId,
                                            std::uint8_t index) = 0;
    virtual bool WritePciConfigDwordEx(std::uint32_t pciAddress, std::uint32_t regAddress,
                                       std::uint32_t value) = 0;
    virtual bool ReadPciConfigDwordEx(std::uint32_t pciAddress, std::uint32_t regAddress,
                                      std::uint32_t& value) = 0;
};

// No library at all: nothing is loaded and every call fails.
class NoHardwareAccess final : public HardwareAccess {
  public:
    bool DriverLoaded() const override { return false; }
    bool RdmsrTx(std::uint32_t, std::uint32_t&, std::uint32_t&, std::uint32_t) override {
        return false;
    }
    std::uint32_t FindPciDeviceById(std::uint16_t, std::uint16_t, std::uint8_t) override {
        return kNoPciDevice;
    }
    bool WritePciConfigDwordEx(std::uint32_t, std::uint32_t, std::uint32_t) override {
        return false;
    }
    bool ReadPciConfigDwordEx(std::uint32_t, std::uint32_t, std::uint32_t&) override {
        return false;
    }
};

}  // namespace kalvo::cpu
