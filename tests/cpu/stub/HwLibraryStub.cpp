// Stand-ins for the hardware-access library that the binding must refuse or hold: every export
// (less FindPciDeviceByClass with KALVO_HW_STUB_OMIT_FIND_BY_CLASS), and a refused initialisation.

// clang-format off
#define KALVO_HW_STUB_NAMES(X)                                                                   \
    X(GetDllStatus) X(GetDllVersion) X(GetDriverVersion) X(GetDriverType) X(IsCpuid) X(IsMsr)    \
    X(IsTsc) X(Hlt) X(Rdmsr) X(Wrmsr) X(Rdpmc) X(Cpuid) X(Rdtsc) X(HltTx) X(RdmsrTx) X(WrmsrTx)   \
    X(RdpmcTx) X(CpuidTx) X(RdtscTx) X(HltPx) X(RdmsrPx) X(WrmsrPx) X(RdpmcPx) X(CpuidPx)         \
    X(RdtscPx) X(ReadIoPortByte) X(ReadIoPortWord) X(ReadIoPortDword) X(WriteIoPortByte)          \
    X(WriteIoPortWord) X(WriteIoPortDword) X(ReadIoPortByteEx) X(ReadIoPortWordEx)                \
    X(ReadIoPortDwordEx) X(WriteIoPortByteEx) X(WriteIoPortWordEx) X(WriteIoPortDwordEx)          \
    X(SetPciMaxBusIndex) X(ReadPciConfigByte) X(ReadPciConfigWord) X(ReadPciConfigDword)          \
    X(WritePciConfigByte) X(WritePciConfigWord) X(WritePciConfigDword) X(ReadPciConfigByteEx)     \
    X(ReadPciConfigWordEx) X(ReadPciConfigDwordEx) X(WritePciConfigByteEx)                        \
    X(WritePciConfigWordEx) X(WritePciConfigDwordEx) X(FindPciDeviceById)

// Each listed name becomes an exported C function that takes no arguments and returns 0, so symbol
// lookup finds every export.
#define KALVO_HW_STUB_DEFINE(name) \
    extern "C" __attribute__((visibility("default"))) int name() { return 0; }
// clang-format on

KALVO_HW_STUB_NAMES(KALVO_HW_STUB_DEFINE)

extern "C" __attribute__((visibility("default"))) int InitializeOls() {
    // A result of 0 is the refused initialisation, so a binding that found every export must still
    // not use the library.
    return 0;
}
// Does nothing, so teardown after a refused initialisation has no effect.
extern "C" __attribute__((visibility("default"))) void DeinitializeOls() {}

#ifndef KALVO_HW_STUB_OMIT_FIND_BY_CLASS
// Returns all ones. Defining KALVO_HW_STUB_OMIT_FIND_BY_CLASS drops this export, to exercise a
// library that lacks it.
extern "C" __attribute__((visibility("default"))) unsigned FindPciDeviceByClass() {
    return 0xFFFFFFFFu;
}
#endif
