// The hardware-access library and its binding: the 54 exports, loading and refusing, and the
// register and PCI access on fixture trees.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "cpu/HardwareDriver.h"
#include "hwlib/HwAccess.h"

namespace kalvo::cpu {
namespace {

namespace fs = std::filesystem;

// Root of the fixture tree that the hw functions read from.
const fs::path kHardwareRoot = fs::path(KALVO_TEST_DATA_DIR) / "sysfs/hardware";

// The names must be distinct, giving a set size of 54, and each must resolve in the built library.
// With RTLD_NOW, unresolved dependencies already fail at dlopen.
TEST(HardwareDriverTest, TheLibraryExportsEveryName) {
    EXPECT_EQ(std::set<std::string>(HardwareDriver::kExportNames.begin(),
                                    HardwareDriver::kExportNames.end())
                  .size(),
              54u);
    void* library = dlopen(KALVO_HW_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : HardwareDriver::kExportNames) {
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    }
    dlclose(library);
}

// DriverLoad tries the locations in order, so the nonexistent first path is skipped and the second
// one loads.
TEST(HardwareDriverTest, LoadsInitialisesAndUnloads) {
    HardwareDriver driver;
    EXPECT_FALSE(driver.DriverLoaded());
    EXPECT_TRUE(driver.DriverUnload());  // nothing held
    ASSERT_TRUE(driver.DriverLoad({"/nonexistent/libkalvo-hw.so", KALVO_HW_LIBRARY}));
    EXPECT_TRUE(driver.DriverLoaded());
    // Whatever this machine allows for registers, absent things are absent.
    EXPECT_EQ(driver.FindPciDeviceById(0xFFFF, 0xFFFF, 0), kNoPciDevice);
    std::uint32_t value = 0;
    EXPECT_FALSE(driver.ReadPciConfigDwordEx(0xFFFF, 0xA4, value));
    std::uint32_t eax = 0, edx = 0;
    // Mask 0 selects no processor.
    EXPECT_FALSE(driver.RdmsrTx(0x19C, eax, edx, 0));  // no processor in the mask
    EXPECT_TRUE(driver.DriverUnload());
    EXPECT_FALSE(driver.DriverLoaded());
    // After unloading, even a one-processor mask fails.
    EXPECT_FALSE(driver.RdmsrTx(0x19C, eax, edx, 1));
}

// The load result and the held state differ. A partial library is released, while a refusing
// library stays held even though the load reports false.
TEST(HardwareDriverTest, RefusedOrIncompleteLibraries) {
    struct Case {
        const char* location;
        bool loadResult;
        bool held;
    };
    const Case cases[] = {
        {"/nonexistent/libkalvo-hw.so", false, false},
        {KALVO_HW_PARTIAL_LIBRARY, false, false},  // one export missing: released
        {KALVO_HW_REFUSING_LIBRARY, false, true},  // initialisation refused: still held
    };
    for (const Case& c : cases) {
        HardwareDriver driver;
        EXPECT_EQ(driver.DriverLoad({c.location}), c.loadResult) << c.location;
        EXPECT_EQ(driver.DriverLoaded(), c.held) << c.location;
    }
}

// The bare name comes first, then the same name in the folder of the running executable, as found
// through /proc/self/exe.
TEST(HardwareDriverTest, DefaultLocationsEndInTheProgramFolder) {
    const std::vector<std::string> locations = HardwareDriver::DefaultLocations();
    ASSERT_EQ(locations.size(), 2u);
    EXPECT_EQ(locations[0], "libkalvo-hw.so");
    EXPECT_EQ(fs::path(locations[1]).filename(), "libkalvo-hw.so");
    EXPECT_EQ(fs::path(locations[1]).parent_path(),
              fs::read_symlink("/proc/self/exe").parent_path());
}

TEST(HwAccessTest, FindsPciDevicesOfDomainZeroInOrder) {
    struct Case {
        std::uint16_t vendor, device;
        std::uint8_t index;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0x1022, 0x1203, 0, 0x00C3},         // 00:18.3
        {0x1022, 0x1203, 1, 0x00CB},         // 00:19.3
        {0x1022, 0x1203, 2, hw::kNoDevice},  // the third one is in domain 1
        {0x1022, 0x1303, 0, 0x00F8},         // 00:1f.0
        {0x8086, 0x29C0, 0, 0x0000},        {0x1022, 0x1103, 0, hw::kNoDevice},
        {0xFFFF, 0xFFFF, 0, hw::kNoDevice},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hw::FindPciDevice(kHardwareRoot, c.vendor, c.device, c.index), c.expected)
            << std::hex << c.vendor << ":" << c.device << " #" << int(c.index);
    }
}

TEST(HwAccessTest, ReadsConfigurationSpace) {
    struct Case {
        std::uint32_t address, offset;
        int size;
        bool ok;
        std::uint32_t expected;
    };
    // A 4-byte read needs an aligned offset, so 0xA6 fails. Address 0x0108 is 00:21.0, which is
    // absent.
    const Case cases[] = {
        {0x00C3, 0xA4, 4, true, 0x1D800000}, {0x00C3, 0x00, 2, true, 0x1022},
        {0x00C3, 0xE6, 1, true, 0x5A},       {0x00C3, 0xA6, 4, false, 0},  // not aligned
        {0x00F8, 0xA4, 4, false, 0},                                       // only 64 bytes readable
        {0x00F8, 0x00, 4, true, 0x13031022}, {0x0108, 0x00, 4, false, 0},  // no device
    };
    for (const Case& c : cases) {
        std::uint32_t value = 0;
        EXPECT_EQ(hw::ReadPciConfig(kHardwareRoot, c.address, c.offset, c.size, value), c.ok)
            << std::hex << c.address << "+" << c.offset;
        if (c.ok) {
            EXPECT_EQ(value, c.expected) << std::hex << c.address << "+" << c.offset;
        }
    }
}

TEST(HwAccessTest, WritesConfigurationSpace) {
    // Writes go to a per-process copy, so the shared fixture stays unchanged. The copy is removed
    // at the end.
    const fs::path root = fs::temp_directory_path() / ("kalvo-hw-test-" + std::to_string(getpid()));
    fs::copy(kHardwareRoot, root, fs::copy_options::recursive);
    std::uint32_t value = 0;
    EXPECT_TRUE(hw::WritePciConfig(root, 0x00C3, 0xE4, 4, 4));
    EXPECT_TRUE(hw::ReadPciConfig(root, 0x00C3, 0xE4, 4, value));
    EXPECT_EQ(value, 4u);
    // A misaligned offset and an absent device are both refused.
    EXPECT_FALSE(hw::WritePciConfig(root, 0x00C3, 0xE5, 4, 4));
    EXPECT_FALSE(hw::WritePciConfig(root, 0x0108, 0xE4, 4, 4));
    fs::remove_all(root);
}

TEST(HwAccessTest, ReadsModelSpecificRegisters) {
    std::uint64_t value = 0;
    // Processor 1's register file exists. Register 0x1A2 lies beyond its length.
    EXPECT_TRUE(hw::ReadMsr(kHardwareRoot, 1, 0x19C, value));
    EXPECT_EQ(value, 0x88330000u);
    EXPECT_FALSE(hw::ReadMsr(kHardwareRoot, 0, 0x19C, value));  // no device of processor 0
    EXPECT_FALSE(hw::ReadMsr(kHardwareRoot, 1, 0x1A2, value));  // beyond the register file
}

}  // namespace
}  // namespace kalvo::cpu
