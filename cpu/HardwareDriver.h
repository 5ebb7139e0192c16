#pragma once

// The binding of the hardware-access library, libkalvo-hw.so, loaded at run time: the standard
// library search path first, then the program's own folder. All 54 exports must be present;
// initialisation may be refused, in which case the library stays held and every call fails.
// Nothing here ever shows a message: without the library there are simply no register readings.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "cpu/HardwareAccess.h"

namespace kalvo::cpu {

class HardwareDriver final : public HardwareAccess {
  public:
    static constexpr const char* kLibraryName = "libkalvo-hw.so";
    static const std::array<const char*, 54> kExportNames;

    HardwareDriver();
    ~HardwareDriver() override;
    HardwareDriver(const HardwareDriver&) = delete;
    HardwareDriver& operator=(const HardwareDriver&) = delete;

    // Loads the library from the default locations; true when it initialised.
    bool DriverLoad();
    // Loads the first of `locations` (file names or paths) that dlopen accepts.
    bool DriverLoad(const std::vector<std::string>& locations);
    // Deinitialises and releases the library; true when nothing was held or the release worked.
    bool DriverUnload();
    bool DriverLoaded() const override { return handle_ != nullptr; }

    bool RdmsrTx(std::uint32_t index, std::uint32_t& eax, std::uint32_t& edx,
                 std::uint32_t threadAffinityMask) override;
    std::uint32_t FindPciDeviceById(std::uint16_t vendorId, std::uint16_t deviceId,
                                    std::uint8_t index) override;
    bool WritePciConfigDwordEx(std::uint32_t pciAddress, std::uint32_t regAddress,
                               std::uint32_t value) override;
    bool ReadPciConfigDwordEx(std::uint32_t pciAddress, std::uint32_t regAddress,
                              std::uint32_t& value) override;

    // The library's file name, then the same name in the running program's folder.
    static std::vector<std::string> DefaultLocations();

  private:
    struct Entries;  // the six functions the program calls

    void* handle_ = nullptr;
    std::unique_ptr<Entries> entries_;
};

}  // namespace kalvo::cpu
