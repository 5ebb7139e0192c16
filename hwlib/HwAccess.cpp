/*
 * Reaches model-specific registers through dev/cpu/<n>/msr and PCI devices through
 * sys/bus/pci/devices, both under a given root. PCI addresses travel as the packed bus << 8 |
 * device << 3 | function value, which DeviceName and AddressOf turn into and out of sysfs names.
 * Each access opens its file through File and closes it when done, so no descriptor outlives a
 * call. Failures come back as false or kNoDevice.
 */
#include "hwlib/HwAccess.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace kalvo::hw {

namespace {

// A file descriptor closed when the scope ends.
class File {
  public:
    // open gives -1 on failure, and callers test that through fd() before any I/O.
    File(const std::filesystem::path& path, int flags) : fd_(::open(path.c_str(), flags)) {}
    ~File() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// Example: size 4 at offset 6 fails, size 2 at offset 6 passes, and any offset from 4096 up fails.
bool ValidAccess(std::uint32_t offset, int size) {
    return (size == 1 || size == 2 || size == 4) &&
           offset % static_cast<std::uint32_t>(size) == 0 && offset < 4096;
}

// sysfs name of a packed address: "0000:BB:DD.F".
std::string DeviceName(std::uint32_t address) {
    char name[16];
    // Example: 0x0118 gives bus 01, device 03, function 0, so "0000:01:03.0".
    std::snprintf(name, sizeof name, "0000:%02x:%02x.%x", (address >> 8) & 0xFFu,
                  (address >> 3) & 0x1Fu, address & 0x7u);
    return name;
}

// The packed address of a sysfs name of domain 0, or kNoDevice.
std::uint32_t AddressOf(const std::string& name) {
    unsigned domain = 0, bus = 0, device = 0, function = 0;
    char end = 0;
    // The trailing %c makes sscanf return 5 when anything follows the function digit, so such
    // names are refused.
    if (std::sscanf(name.c_str(), "%4x:%2x:%2x.%1x%c", &domain, &bus, &device, &function, &end) !=
            4 ||
        domain != 0 || bus > 0xFF || device > 0x1F || function > 7) {
        return kNoDevice;
    }
    return bus << 8 | device << 3 | function;
}

long ReadHexFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string text;
    if (!(in >> text)) {
        return -1;
    }
    try {
        // An empty or non-hex file gives -1, which matches no 16-bit id.
        return std::stol(text, nullptr, 16);
    } catch (const std::exception&) {
        return -1;
    }
}

std::filesystem::path ConfigPath(const std::filesystem::path& root, std::uint32_t address) {
    return root / "sys/bus/pci/devices" / DeviceName(address) / "config";
}

}  // namespace

bool ReadMsr(const std::filesystem::path& root, int cpu, std::uint32_t index,
             std::uint64_t& value) {
    // The msr driver takes the file offset as the register number; on any failure `value` is left
    // untouched.
    const File file(root / "dev/cpu" / std::to_string(cpu) / "msr", O_RDONLY | O_CLOEXEC);
    std::uint64_t result = 0;
    if (file.fd() < 0 ||
        ::pread(file.fd(), &result, sizeof result, static_cast<off_t>(index)) != sizeof result) {
        return false;
    }
    value = result;
    return true;
}

std::uint32_t FindPciDevice(const std::filesystem::path& root, std::uint16_t vendorId,
                            std::uint16_t deviceId, std::uint8_t index) {
    if (vendorId == 0xFFFF) {
        return kNoDevice;
    }
    std::vector<std::uint32_t> matches;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(root / "sys/bus/pci/devices", error)) {
        const std::uint32_t address = AddressOf(entry.path().filename().string());
        if (address != kNoDevice && ReadHexFile(entry.path() / "vendor") == vendorId &&
            ReadHexFile(entry.path() / "device") == deviceId) {
            matches.push_back(address);
        }
    }
    // The packed form puts bus above device above function, so a plain sort gives the order that
    // `index` counts in.
    std::sort(matches.begin(), matches.end());
    return index < matches.size() ? matches[index] : kNoDevice;
}

bool ReadPciConfig(const std::filesystem::path& root, std::uint32_t address, std::uint32_t offset,
                   int size, std::uint32_t& value) {
    // Only packed 16-bit addresses are accepted.
    if (!ValidAccess(offset, size) || address > 0xFFFFu) {
        return false;
    }
    const File file(ConfigPath(root, address), O_RDONLY | O_CLOEXEC);
    std::uint32_t result = 0;  // configuration space is little-endian, as is the processor
    if (file.fd() < 0 || ::pread(file.fd(), &result, size, offset) != size) {
        return false;
    }
    value = result;
    return true;
}

bool WritePciConfig(const std::filesystem::path& root, std::uint32_t address, std::uint32_t offset,
                    int size, std::uint32_t value) {
    if (!ValidAccess(offset, size) || address > 0xFFFFu) {
        return false;
    }
    const File file(ConfigPath(root, address), O_WRONLY | O_CLOEXEC);
    return file.fd() >= 0 && ::pwrite(file.fd(), &value, size, offset) == size;
}

}  // namespace kalvo::hw
