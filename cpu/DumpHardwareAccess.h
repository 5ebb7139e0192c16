#pragma once

// The MSR values of a recorded dump in place of the hardware-access library. The library
// counts as loaded when the dump has an MSR section; a register it does not hold, or holds as
// unreadable, fails to read. A dump holds no PCI configuration space, so no device is found.

#include "cpu/CpuidDump.h"
#include "cpu/HardwareAccess.h"

namespace kalvo::cpu {

class DumpHardwareAccess final : public HardwareAccess {
  public:
    explicit DumpHardwareAccess(const CpuidDump& dump) : dump_(dump) {}

    bool DriverLoaded() const override { return dump_.hasMsrSection; }
    bool RdmsrTx(std::uint32_t index, std::uint32_t& eax, std::uint32_t& edx,
                 std::uint32_t threadAffinityMask) override;
    std::uint32_t FindPciDeviceById(std::uint16_t, std::uint16_t, std::uint8_t) override {
        return kNoPciDevice;
    }
    bool WritePciConfigDwordEx(std::uint32_t, std::uint32_t, std::uint32_t) override {
        return false;
    }
    bool ReadPciConfigDwordEx(std::uint32_t, std::uint32_t, std::uint32_t&) override {
        return false;
    }

  private:
    const CpuidDump& dump_;
};

}  // namespace kalvo::cpu
