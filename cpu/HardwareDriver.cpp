/*
 * Binds a hardware-access shared library at run time with dlopen and dlsym and forwards four of
 * its calls. DriverLoad tries each location in turn and rejects a library that lacks any name in
 * kExportNames. It then binds six entry points into Entries and calls the library's
 * initialisation. DriverUnload reverses this, and the destructor runs it. Every forwarding method
 * first tests handle_, so after a failed load or an unload it fails instead of calling a null
 * pointer.
 */
#include "cpu/HardwareDriver.h"

#include <dlfcn.h>

#include <filesystem>

#include "hwlib/OlsApi.h"

namespace kalvo::cpu {

// Every name here must resolve before the library is used, although only six of them are bound.
const std::array<const char*, 54> HardwareDriver::kExportNames = {
    "GetDllStatus",
    "GetDllVersion",
    "GetDriverVersion",
    "GetDriverType",
    "InitializeOls",
    "DeinitializeOls",
    "IsCpuid",
    "IsMsr",
    "IsTsc",
    "Hlt",
    "Rdmsr",
    "Wrmsr",
    "Rdpmc",
    "Cpuid",
    "Rdtsc",
    "HltTx",
    "RdmsrTx",
    "WrmsrTx",
    "RdpmcTx",
    "CpuidTx",
    "RdtscTx",
    "HltPx",
    "RdmsrPx",
    "WrmsrPx",
    "RdpmcPx",
    "CpuidPx",
    "RdtscPx",
    "ReadIoPortByte",
    "ReadIoPortWord",
    "ReadIoPortDword",
    "WriteIoPortByte",
    "WriteIoPortWord",
    "WriteIoPortDword",
    "ReadIoPortByteEx",
    "ReadIoPortWordEx",
    "ReadIoPortDwordEx",
    "WriteIoPortByteEx",
    "WriteIoPortWordEx",
    "WriteIoPortDwordEx",
    "SetPciMaxBusIndex",
    "ReadPciConfigByte",
    "ReadPciConfigWord",
    "ReadPciConfigDword",
    "WritePciConfigByte",
    "WritePciConfigWord",
    "WritePciConfigDword",
    "ReadPciConfigByteEx",
    "ReadPciConfigWordEx",
    "ReadPciConfigDwordEx",
    "WritePciConfigByteEx",
    "WritePciConfigWordEx",
    "WritePciConfigDwordEx",
    "FindPciDeviceById",
    "FindPciDeviceByClass",
};

// The pointer types come from the library's own declarations, so each bound call has exactly its
// signature; all of them start null.
struct HardwareDriver::Entries {
    decltype(&::InitializeOls) initialize = nullptr;
    decltype(&::DeinitializeOls) deinitialize = nullptr;
    decltype(&::RdmsrTx) rdmsrTx = nullptr;
    decltype(&::FindPciDeviceById) findPciDeviceById = nullptr;
    decltype(&::WritePciConfigDwordEx) writePciConfigDwordEx = nullptr;
    decltype(&::ReadPciConfigDwordEx) readPciConfigDwordEx = nullptr;
};

namespace {

template <typename Function>
void Bind(void* handle, const char* name, Function& entry) {
    // dlsym yields a void*, which is converted to the function pointer type; DriverLoad has
    // already checked that each name resolves.
    entry = reinterpret_cast<Function>(dlsym(handle, name));
}

}  // namespace

// Entries is allocated once here and kept for the object's whole life; DriverUnload only resets
// its contents.
HardwareDriver::HardwareDriver() : entries_(std::make_unique<Entries>()) {}

HardwareDriver::~HardwareDriver() {
    DriverUnload();
}

// The bare name comes first, which leaves the search to dlopen's usual rules, then the same name
// beside the running executable. When /proc/self/exe cannot be read, only the bare name is
// returned.
std::vector<std::string> HardwareDriver::DefaultLocations() {
    std::vector<std::string> locations = {kLibraryName};
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        locations.push_back((program.parent_path() / kLibraryName).string());
    }
    return locations;
}

bool HardwareDriver::DriverLoad() {
    return DriverLoad(DefaultLocations());
}

bool HardwareDriver::DriverLoad(const std::vector<std::string>& locations) {
    // Any library already held is released first, so at most one handle exists.
    DriverUnload();
    for (const std::string& location : locations) {
        handle_ = dlopen(location.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ != nullptr) {
            break;
        }
    }
    if (handle_ == nullptr) {
        return false;
    }
    // A library missing any export is closed again, and the call returns false with nothing bound.
    for (const char* name : kExportNames) {
        if (dlsym(handle_, name) == nullptr) {
            // An incomplete library is not used at all.
            dlclose(handle_);
            handle_ = nullptr;
            return false;
        }
    }
    Bind(handle_, "InitializeOls", entries_->initialize);
    Bind(handle_, "DeinitializeOls", entries_->deinitialize);
    Bind(handle_, "RdmsrTx", entries_->rdmsrTx);
    Bind(handle_, "FindPciDeviceById", entries_->findPciDeviceById);
    Bind(handle_, "WritePciConfigDwordEx", entries_->writePciConfigDwordEx);
    Bind(handle_, "ReadPciConfigDwordEx", entries_->readPciConfigDwordEx);
    // A refused initialisation keeps the library held; its calls then fail on their own.
    return entries_->initialize() != 0;
}

// With nothing held, this succeeds without calling the library. Otherwise deinitialisation runs
// before dlclose, even when initialisation was refused. The handle and entries are cleared
// whatever dlclose returns, and the result reports whether dlclose succeeded.
bool HardwareDriver::DriverUnload() {
    if (handle_ == nullptr) {
        return true;
    }
    entries_->deinitialize();
    const bool released = dlclose(handle_) == 0;
    handle_ = nullptr;
    *entries_ = {};
    return released;
}

// The library reports success as nonzero; no handle, or a zero result, gives false.
bool HardwareDriver::RdmsrTx(std::uint32_t index, std::uint32_t& eax, std::uint32_t& edx,
                             std::uint32_t threadAffinityMask) {
    return handle_ != nullptr && entries_->rdmsrTx(index, &eax, &edx, threadAffinityMask) != 0;
}

// Without a library this gives kNoPciDevice, the same answer as finding no device.
std::uint32_t HardwareDriver::FindPciDeviceById(std::uint16_t vendorId, std::uint16_t deviceId,
                                                std::uint8_t index) {
    return handle_ != nullptr ? entries_->findPciDeviceById(vendorId, deviceId, index)
                              : kNoPciDevice;
}

bool HardwareDriver::WritePciConfigDwordEx(std::uint32_t pciAddress, std::uint32_t regAddress,
                                           std::uint32_t value) {
    return handle_ != nullptr &&
           entries_->writePciConfigDwordEx(pciAddress, regAddress, value) != 0;
}

bool HardwareDriver::ReadPciConfigDwordEx(std::uint32_t pciAddress, std::uint32_t regAddress,
                                          std::uint32_t& value) {
    return handle_ != nullptr &&
           entries_->readPciConfigDwordEx(pciAddress, regAddress, &value) != 0;
}

}  // namespace kalvo::cpu
