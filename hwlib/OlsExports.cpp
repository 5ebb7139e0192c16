// The exported functions of libkalvo-hw.so. The six the program uses work for real; every other
// one reports failure: FALSE, an all-ones PCI value, no device, an unknown status, or nothing.

#include <atomic>
#include <bit>

#include "hwlib/HwAccess.h"
#include "hwlib/OlsApi.h"

namespace {

// Every path that HwAccess builds hangs off this root, so the live /dev and /sys are used.
const std::filesystem::path kRoot = "/";

// Initialisation only records that the caller asked for the library; the registers are opened
// on each access, so a machine without the msr module or without privilege initialises and then
// fails every read.
std::atomic<bool> initialized{false};

// The same value as kNoDevice: the no-device answer of the finders and the read answer of
// ReadPciConfigDword.
constexpr DWORD kAllOnes = 0xFFFFFFFFu;

// The single failure value, 0, that each unsupported BOOL export returns.
BOOL Fail() {
    return 0;
}

}  // namespace

extern "C" {

// The status follows the flag only, so a machine where every access fails still reports no error
// once initialised.
DWORD GetDllStatus(void) {
    return initialized ? OLS_DLL_NO_ERROR : OLS_DLL_UNKNOWN_ERROR;
}
// Returns 0 and never writes through the pointers, so null arguments are accepted.
DWORD GetDllVersion(BYTE*, BYTE*, BYTE*, BYTE*) {
    return 0;
}
DWORD GetDriverVersion(BYTE*, BYTE*, BYTE*, BYTE*) {
    return 0;
}
DWORD GetDriverType(void) {
    return 0;
}

// Nothing is opened or checked here, so this cannot fail.
BOOL InitializeOls(void) {
    initialized = true;
    return 1;
}
void DeinitializeOls(void) {
    initialized = false;
}

BOOL IsCpuid(void) {
    return Fail();
}
BOOL IsMsr(void) {
    return Fail();
}
BOOL IsTsc(void) {
    return Fail();
}

BOOL Hlt(void) {
    return Fail();
}
BOOL HltTx(DWORD_PTR) {
    return Fail();
}
BOOL HltPx(DWORD_PTR) {
    return Fail();
}

BOOL Rdmsr(DWORD, DWORD*, DWORD*) {
    return Fail();
}
BOOL RdmsrTx(DWORD index, DWORD* eax, DWORD* edx, DWORD_PTR threadAffinityMask) {
    // The register is read on the lowest processor of the mask, without moving the caller.
    if (!initialized || threadAffinityMask == 0 || eax == nullptr || edx == nullptr) {
        return Fail();
    }
    std::uint64_t value = 0;
    // countr_zero gives the lowest set bit, so mask 0b1100 reads on processor 2; a value of
    // 0x0000000100000002 then splits into *eax = 2 and *edx = 1.
    if (!kalvo::hw::ReadMsr(kRoot, std::countr_zero(threadAffinityMask), index, value)) {
        return Fail();
    }
    *eax = static_cast<DWORD>(value);
    *edx = static_cast<DWORD>(value >> 32);
    return 1;
}
BOOL RdmsrPx(DWORD, DWORD*, DWORD*, DWORD_PTR) {
    return Fail();
}
BOOL Wrmsr(DWORD, DWORD, DWORD) {
    return Fail();
}
BOOL WrmsrTx(DWORD, DWORD, DWORD, DWORD_PTR) {
    return Fail();
}
BOOL WrmsrPx(DWORD, DWORD, DWORD, DWORD_PTR) {
    return Fail();
}
BOOL Rdpmc(DWORD, DWORD*, DWORD*) {
    return Fail();
}
BOOL RdpmcTx(DWORD, DWORD*, DWORD*, DWORD_PTR) {
    return Fail();
}
BOOL RdpmcPx(DWORD, DWORD*, DWORD*, DWORD_PTR) {
    return Fail();
}
BOOL Cpuid(DWORD, DWORD*, DWORD*, DWORD*, DWORD*) {
    return Fail();
}
BOOL CpuidTx(DWORD, DWORD*, DWORD*, DWORD*, DWORD*, DWORD_PTR) {
    return Fail();
}
BOOL CpuidPx(DWORD, DWORD*, DWORD*, DWORD*, DWORD*, DWORD_PTR) {
    return Fail();
}
BOOL Rdtsc(DWORD*, DWORD*) {
    return Fail();
}
BOOL RdtscTx(DWORD*, DWORD*, DWORD_PTR) {
    return Fail();
}
BOOL RdtscPx(DWORD*, DWORD*, DWORD_PTR) {
    return Fail();
}

// Port reads return 0 for every port.
BYTE ReadIoPortByte(WORD) {
    return 0;
}
WORD ReadIoPortWord(WORD) {
    return 0;
}
DWORD ReadIoPortDword(WORD) {
    return 0;
}
BOOL ReadIoPortByteEx(WORD, BYTE*) {
    return Fail();
}
BOOL ReadIoPortWordEx(WORD, WORD*) {
    return Fail();
}
BOOL ReadIoPortDwordEx(WORD, DWORD*) {
    return Fail();
}
// Writes without Ex have no result to report failure with, so they silently do nothing.
void WriteIoPortByte(WORD, BYTE) {}
void WriteIoPortWord(WORD, WORD) {}
void WriteIoPortDword(WORD, DWORD) {}
BOOL WriteIoPortByteEx(WORD, BYTE) {
    return Fail();
}
BOOL WriteIoPortWordEx(WORD, WORD) {
    return Fail();
}
BOOL WriteIoPortDwordEx(WORD, DWORD) {
    return Fail();
}

void SetPciMaxBusIndex(BYTE) {}
// All-ones reads, which callers see the same as an absent device.
BYTE ReadPciConfigByte(DWORD, BYTE) {
    return 0xFF;
}
WORD ReadPciConfigWord(DWORD, BYTE) {
    return 0xFFFF;
}
DWORD ReadPciConfigDword(DWORD, BYTE) {
    return kAllOnes;
}
BOOL ReadPciConfigByteEx(DWORD, DWORD, BYTE*) {
    return Fail();
}
BOOL ReadPciConfigWordEx(DWORD, DWORD, WORD*) {
    return Fail();
}
// regAddress goes straight to ReadPciConfig as the offset, so the read fails unless it is a
// multiple of 4 below 4096; *value is written only on success.
BOOL ReadPciConfigDwordEx(DWORD pciAddress, DWORD regAddress, DWORD* value) {
    if (!initialized || value == nullptr) {
        return Fail();
    }
    std::uint32_t result = 0;
    if (!kalvo::hw::ReadPciConfig(kRoot, pciAddress, regAddress, 4, result)) {
        return Fail();
    }
    *value = result;
    return 1;
}
void WritePciConfigByte(DWORD, BYTE, BYTE) {}
void WritePciConfigWord(DWORD, BYTE, WORD) {}
void WritePciConfigDword(DWORD, BYTE, DWORD) {}
BOOL WritePciConfigByteEx(DWORD, DWORD, BYTE) {
    return Fail();
}
BOOL WritePciConfigWordEx(DWORD, DWORD, WORD) {
    return Fail();
}
BOOL WritePciConfigDwordEx(DWORD pciAddress, DWORD regAddress, DWORD value) {
    if (!initialized) {
        return Fail();
    }
    // HwAccess's bool becomes 1 or 0; a pciAddress above 0xFFFF or a config file that cannot be
    // opened for writing fails.
    return kalvo::hw::WritePciConfig(kRoot, pciAddress, regAddress, 4, value) ? 1 : 0;
}
DWORD FindPciDeviceById(WORD vendorId, WORD deviceId, BYTE index) {
    // Use before initialisation gives all ones without scanning sysfs.
    return initialized ? kalvo::hw::FindPciDevice(kRoot, vendorId, deviceId, index) : kAllOnes;
}
DWORD FindPciDeviceByClass(BYTE, BYTE, BYTE, BYTE) {
    // Class search is unsupported and always gives no device.
    return kAllOnes;
}

}  // extern "C"
