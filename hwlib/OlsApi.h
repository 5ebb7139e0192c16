/* The exports of the hardware-access library, libkalvo-hw.so: the 54 functions of the Windows
 * hardware-access library ("WinRing0"), with its types. Model-specific registers are read
 * through /dev/cpu/N/msr and PCI configuration space through sysfs; every other function
 * reports failure. */

#ifndef KALVO_HWLIB_OLSAPI_H
#define KALVO_HWLIB_OLSAPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The BOOL exports return 1 for success and 0 for failure. */
typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
/* Wide enough to hold a pointer; in RdmsrTx each set bit of the mask stands for one logical
   processor. */
typedef uintptr_t DWORD_PTR;

/* Default visibility keeps these functions exported from the shared library even when it is built
   with hidden visibility. */
#define KALVO_HW_EXPORT __attribute__((visibility("default")))

/* Library status (GetDllStatus). */
#define OLS_DLL_NO_ERROR 0
/* GetDllStatus gives this while InitializeOls has not been called, or once DeinitializeOls has
   been called since. */
#define OLS_DLL_UNKNOWN_ERROR 9

KALVO_HW_EXPORT DWORD GetDllStatus(void);
KALVO_HW_EXPORT DWORD GetDllVersion(BYTE* major, BYTE* minor, BYTE* revision, BYTE* release);
KALVO_HW_EXPORT DWORD GetDriverVersion(BYTE* major, BYTE* minor, BYTE* revision, BYTE* release);
KALVO_HW_EXPORT DWORD GetDriverType(void);
/* Always returns 1; before it is called, and after DeinitializeOls, every working function fails. */
KALVO_HW_EXPORT BOOL InitializeOls(void);
KALVO_HW_EXPORT void DeinitializeOls(void);

KALVO_HW_EXPORT BOOL IsCpuid(void);
KALVO_HW_EXPORT BOOL IsMsr(void);
KALVO_HW_EXPORT BOOL IsTsc(void);

KALVO_HW_EXPORT BOOL Hlt(void);
KALVO_HW_EXPORT BOOL HltTx(DWORD_PTR threadAffinityMask);
KALVO_HW_EXPORT BOOL HltPx(DWORD_PTR processAffinityMask);
/* The register's low 32 bits go to *eax and its high 32 bits to *edx; of the register reads only
   RdmsrTx does anything, and the others return 0. */
KALVO_HW_EXPORT BOOL Rdmsr(DWORD index, DWORD* eax, DWORD* edx);
KALVO_HW_EXPORT BOOL RdmsrTx(DWORD index, DWORD* eax, DWORD* edx, DWORD_PTR threadAffinityMask);
KALVO_HW_EXPORT BOOL RdmsrPx(DWORD index, DWORD* eax, DWORD* edx, DWORD_PTR processAffinityMask);
KALVO_HW_EXPORT BOOL Wrmsr(DWORD index, DWORD eax, DWORD edx);
KALVO_HW_EXPORT BOOL WrmsrTx(DWORD index, DWORD eax, DWORD edx, DWORD_PTR threadAffinityMask);
KALVO_HW_EXPORT BOOL WrmsrPx(DWORD index, DWORD eax, DWORD edx, DWORD_PTR processAffinityMask);
KALVO_HW_EXPORT BOOL Rdpmc(DWORD index, DWORD* eax, DWORD* edx);
KALVO_HW_EXPORT BOOL RdpmcTx(DWORD index, DWORD* eax, DWORD* edx, DWORD_PTR threadAffinityMask);
KALVO_HW_EXPORT BOOL RdpmcPx(DWORD index, DWORD* eax, DWORD* edx, DWORD_PTR processAffinityMask);
KALVO_HW_EXPORT BOOL Cpuid(DWORD index, DWORD* eax, DWORD* ebx, DWORD* ecx, DWORD* edx);
KALVO_HW_EXPORT BOOL CpuidTx(DWORD index, DWORD* eax, DWORD* ebx, DWORD* ecx, DWORD* edx,
                             DWORD_PTR threadAffinityMask);
KALVO_HW_EXPORT BOOL CpuidPx(DWORD index, DWORD* eax, DWORD* ebx, DWORD* ecx, DWORD* edx,
                             DWORD_PTR processAffinityMask);
KALVO_HW_EXPORT BOOL Rdtsc(DWORD* eax, DWORD* edx);
KALVO_HW_EXPORT BOOL RdtscTx(DWORD* eax, DWORD* edx, DWORD_PTR threadAffinityMask);
KALVO_HW_EXPORT BOOL RdtscPx(DWORD* eax, DWORD* edx, DWORD_PTR processAffinityMask);

/* The port reads return 0, the Ex forms return 0 without touching *value, and the writes do
   nothing. */
KALVO_HW_EXPORT BYTE ReadIoPortByte(WORD port);
KALVO_HW_EXPORT WORD ReadIoPortWord(WORD port);
KALVO_HW_EXPORT DWORD ReadIoPortDword(WORD port);
KALVO_HW_EXPORT BOOL ReadIoPortByteEx(WORD port, BYTE* value);
KALVO_HW_EXPORT BOOL ReadIoPortWordEx(WORD port, WORD* value);
KALVO_HW_EXPORT BOOL ReadIoPortDwordEx(WORD port, DWORD* value);
KALVO_HW_EXPORT void WriteIoPortByte(WORD port, BYTE value);
KALVO_HW_EXPORT void WriteIoPortWord(WORD port, WORD value);
KALVO_HW_EXPORT void WriteIoPortDword(WORD port, DWORD value);
KALVO_HW_EXPORT BOOL WriteIoPortByteEx(WORD port, BYTE value);
KALVO_HW_EXPORT BOOL WriteIoPortWordEx(WORD port, WORD value);
KALVO_HW_EXPORT BOOL WriteIoPortDwordEx(WORD port, DWORD value);

/* PCI addresses pack bus << 8 | device << 3 | function (domain 0). */
KALVO_HW_EXPORT void SetPciMaxBusIndex(BYTE max);
/* The non-Ex reads always return all ones; of the Ex reads only the DWORD one reaches sysfs, and
   it needs regAddress to be a multiple of 4 below 4096 and pciAddress no more than 0xFFFF. */
KALVO_HW_EXPORT BYTE ReadPciConfigByte(DWORD pciAddress, BYTE regAddress);
KALVO_HW_EXPORT WORD ReadPciConfigWord(DWORD pciAddress, BYTE regAddress);
KALVO_HW_EXPORT DWORD ReadPciConfigDword(DWORD pciAddress, BYTE regAddress);
KALVO_HW_EXPORT BOOL ReadPciConfigByteEx(DWORD pciAddress, DWORD regAddress, BYTE* value);
KALVO_HW_EXPORT BOOL ReadPciConfigWordEx(DWORD pciAddress, DWORD regAddress, WORD* value);
KALVO_HW_EXPORT BOOL ReadPciConfigDwordEx(DWORD pciAddress, DWORD regAddress, DWORD* value);
KALVO_HW_EXPORT void WritePciConfigByte(DWORD pciAddress, BYTE regAddress, BYTE value);
KALVO_HW_EXPORT void WritePciConfigWord(DWORD pciAddress, BYTE regAddress, WORD value);
KALVO_HW_EXPORT void WritePciConfigDword(DWORD pciAddress, BYTE regAddress, DWORD value);
KALVO_HW_EXPORT BOOL WritePciConfigByteEx(DWORD pciAddress, DWORD regAddress, BYTE value);
KALVO_HW_EXPORT BOOL WritePciConfigWordEx(DWORD pciAddress, DWORD regAddress, WORD value);
/* Of the writes only this one reaches sysfs, with the same limits as ReadPciConfigDwordEx; the
   others do nothing or return 0. */
KALVO_HW_EXPORT BOOL WritePciConfigDwordEx(DWORD pciAddress, DWORD regAddress, DWORD value);
/* The packed address of the index-th match, counted from 0, or 0xFFFFFFFF when there is none or
   the library is not initialised. */
KALVO_HW_EXPORT DWORD FindPciDeviceById(WORD vendorId, WORD deviceId, BYTE index);
/* Always 0xFFFFFFFF. */
KALVO_HW_EXPORT DWORD FindPciDeviceByClass(BYTE baseClass, BYTE subClass, BYTE programIf,
                                           BYTE index);

#ifdef __cplusplus
}
#endif

#endif /* KALVO_HWLIB_OLSAPI_H */
