// Temperature of one processor record. Intel: the digital thermal sensor (IA32_THERM_STATUS)
// counts degrees below the maximum temperature tjMax. AMD family 0Fh and 10h: a register of the
// processor's miscellaneous-control PCI device. Where these give nothing (no library, no
// privilege, another family or vendor), the kernel's sensors of the processor's package.

#include <algorithm>
#include <cmath>
#include <iterator>

#include "cpu/TCPUInfo.h"
#include "cpu/TProcessorItem.h"

namespace kalvo::cpu {

namespace {

// Both MSRs are read through RdmsrTx on the record's own processor, selected by FAffinityMask.
constexpr std::uint32_t kThermStatus = 0x19C;        // bits 16..22: degrees below tjMax
constexpr std::uint32_t kTemperatureTarget = 0x1A2;  // bits 16..23: tjMax
constexpr int kReadingValidBit = 31;

// PCI vendor and device IDs of the miscellaneous-control device, searched by family; the 11h ID is
// tried only when no 10h device is found.
constexpr std::uint16_t kAmdVendorId = 0x1022;
constexpr std::uint16_t kFamily0FhMiscDevice = 0x1103;
constexpr std::uint16_t kFamily10hMiscDevice = 0x1203;
constexpr std::uint16_t kFamily11hMiscDevice = 0x1303;
constexpr std::uint32_t kFamily0FhThermalControl = 0xE4;       // bits 16..23: reading
constexpr std::uint32_t kFamily10hReportedTemperature = 0xA4;  // bits 21..31: 1/8 degrees
// Family 0Fh temperature is the reading plus the offset; the shifted offset is -28. For example, a
// reading of 80 gives 31 degrees unshifted or 52 degrees shifted.
constexpr double kFamily0FhOffset = -49.0;
constexpr double kFamily0FhShiftedOffset = -49.0 + 21.0;
// Family 0Fh models from 69h on read 21 degrees higher, except these.
constexpr std::uint16_t kFamily0FhShiftFrom = 0x69;
// Searched with std::find, so order does not matter; these three models are at or above 69h but
// keep the -49 offset.
constexpr std::uint16_t kFamily0FhUnshifted[] = {0xC1, 0x6C, 0x7C};

constexpr double kDefaultIntelTjMax = 100.0;

// tjMax of Intel family 6 by full model; models not listed have kDefaultIntelTjMax.
enum class TjMaxSource { Fixed, TemperatureTarget, Model0Fh };
// Consulted only for full family 6. The first rule whose model equals the full model decides, and
// `tjMax` is read only for Fixed.
struct TjMaxRule {
    std::uint16_t model;
    TjMaxSource source;
    double tjMax;  // for Fixed
};
//                        model  where from                        tjMax
constexpr TjMaxRule kIntelFamily6TjMax[] = {
    {0x0F, TjMaxSource::Model0Fh, 0},          {0x1C, TjMaxSource::Fixed, 90.0},
    {0x1A, TjMaxSource::TemperatureTarget, 0}, {0x1E, TjMaxSource::TemperatureTarget, 0},
    {0x25, TjMaxSource::TemperatureTarget, 0},
};

// Model 0Fh by stepping; stepping 6 further by the machine's core count. Others: 95.
struct SteppingTjMax {
    std::uint16_t stepping;
    double tjMax;
};
// Matched by exact stepping: 11 gives 100 and 13 gives 95; any other stepping except 6 falls to
// kModel0FhOther.
constexpr SteppingTjMax kModel0FhSteppings[] = {{11, 100.0}, {13, 95.0}};
struct CoresTjMax {
    std::int32_t cores;
    double tjMax;
};
// For stepping 6 the owner's core count decides: 2 gives 90, 4 gives 100, and any other count
// gives 95. A record without an owner counts as 0 cores and also gets 95.
constexpr CoresTjMax kModel0FhStepping6Cores[] = {{2, 90.0}, {4, 100.0}};
constexpr double kModel0FhOther = 95.0;

// Used only for log lines. nearbyint under the default rounding mode sends halves to even, e.g.
// 92.5 logs as 92.
QString Rounded(double value) {
    return QString::number(static_cast<qint64>(std::nearbyint(value)));
}

}  // namespace

// FTemperature is reset first, so every failing path leaves 0. The register path runs only while
// the library is loaded. If it fails (other vendor or family, no device, refused read), the kernel
// sensor of the record's package is asked instead; a positive maximum from that sensor also
// replaces FTjMax.
void TProcessorItem::ReadTemperature() {
    FTemperature = 0;
    if (!FFeatures) {
        return;
    }
    if (services_.hardware->DriverLoaded() && ReadRegisterTemperature()) {
        return;
    }
    // A negative processor number gives no package to ask the sensors about, so the temperature
    // stays 0.
    const int processor = ProcessorNumber();
    if (processor < 0) {
        return;
    }
    if (const auto reading = services_.sensors->PackageTemperature(processor)) {
        FTemperature = reading->celsius;
        if (reading->maximumCelsius > 0) {
            FTjMax = reading->maximumCelsius;
        }
    }
}

bool TProcessorItem::ReadRegisterTemperature() {
    switch (FFeatures->Vendor()) {
        case CpuVendor::cvIntel:
            return ReadIntelTemperature();
        case CpuVendor::cvAMD:
            return ReadAmdTemperature();
        default:
            return false;
    }
}

double TProcessorItem::IntelTjMax() {
    if (FullFamily() != 6) {
        return kDefaultIntelTjMax;
    }
    for (const TjMaxRule& rule : kIntelFamily6TjMax) {
        if (rule.model != FullModel()) {
            continue;
        }
        switch (rule.source) {
            case TjMaxSource::Fixed:
                return rule.tjMax;
            // tjMax comes from bits 16..23 of the temperature-target MSR; a refused read falls
            // back to 100 instead of failing the temperature.
            case TjMaxSource::TemperatureTarget: {
                std::uint32_t eax = 0, edx = 0;
                return services_.hardware->RdmsrTx(kTemperatureTarget, eax, edx, FAffinityMask)
                           ? ExtractBits(eax, 16, 23, true)
                           : kDefaultIntelTjMax;
            }
            case TjMaxSource::Model0Fh:
                if (FStepping == 6) {
                    const std::int32_t cores = FOwner != nullptr ? FOwner->CoreCount() : 0;
                    for (const CoresTjMax& entry : kModel0FhStepping6Cores) {
                        if (entry.cores == cores) {
                            return entry.tjMax;
                        }
                    }
                    return kModel0FhOther;
                }
                for (const SteppingTjMax& entry : kModel0FhSteppings) {
                    if (entry.stepping == FStepping) {
                        return entry.tjMax;
                    }
                }
                return kModel0FhOther;
        }
    }
    // Family-6 models without a rule, e.g. 0x2A, get the default of 100.
    return kDefaultIntelTjMax;
}

bool TProcessorItem::ReadIntelTemperature() {
    // FTjMax is stored before the status read, so it keeps this value even when the reading fails
    // and the sensor path runs.
    const double tj = IntelTjMax();
    FTjMax = tj;
    AddLogLine(QStringLiteral("Temperature tjMax=") + Rounded(tj));
    std::uint32_t eax = 0, edx = 0;
    if (!services_.hardware->RdmsrTx(kThermStatus, eax, edx, FAffinityMask)) {
        return false;
    }
    // Without the valid bit the distance field is ignored. Returning false lets ReadTemperature
    // try the kernel sensors.
    if (!TestBit(eax, kReadingValidBit)) {
        AddLogLine(QStringLiteral("Temperature distance read error"));
        return false;
    }
    // Example: tjMax 100 and 25 in bits 16..22 of EAX give 75 degrees.
    FTemperature = tj - ExtractBits(eax, 16, 22, true);
    return true;
}

bool TProcessorItem::ReadAmdTemperature() {
    HardwareAccess& hardware = *services_.hardware;
    std::uint32_t value = 0;
    if (FullFamily() == 0x0F) {
        double offset = kFamily0FhOffset;
        const std::uint16_t model = FullModel();
        if (model >= kFamily0FhShiftFrom &&
            std::find(std::begin(kFamily0FhUnshifted), std::end(kFamily0FhUnshifted), model) ==
                std::end(kFamily0FhUnshifted)) {
            offset = kFamily0FhShiftedOffset;
        }
        AddLogLine(QStringLiteral("Temperature offset=") + Rounded(offset));
        AddLogLine(QStringLiteral("Looking for AMD Family 0Fh"));
        // Index 0 takes the first matching device, whichever processor this record describes.
        FPciAddress = hardware.FindPciDeviceById(kAmdVendorId, kFamily0FhMiscDevice, 0);
        if (FPciAddress == kNoPciDevice) {
            AddLogLine(QStringLiteral("Not found"));
            return false;
        }
        AddLogLine(QStringLiteral("pciAddress=%1").arg(FPciAddress));
        // Selects the sensor the register reports: 4 for the first processor of the list.
        const std::uint32_t select = FOwner != nullptr && FOwner->IndexOf(this) == 0 ? 4 : 0;
        // The write comes before the read so that the register reports the selected sensor. If
        // either call fails, the method returns false and ReadTemperature moves on to the kernel
        // sensors.
        if (hardware.WritePciConfigDwordEx(FPciAddress, kFamily0FhThermalControl, select) &&
            hardware.ReadPciConfigDwordEx(FPciAddress, kFamily0FhThermalControl, value)) {
            FTemperature = ExtractBits(value, 16, 23, true) + offset;
            return true;
        }
        AddLogLine(QStringLiteral("Temperature register write/read error"));
        return false;
    }
    if (FullFamily() == 0x10) {
        AddLogLine(QStringLiteral("Looking for AMD Family 10h"));
        FPciAddress = hardware.FindPciDeviceById(kAmdVendorId, kFamily10hMiscDevice, 0);
        if (FPciAddress == kNoPciDevice) {
            AddLogLine(QStringLiteral("Looking for AMD Family 11h"));
            // Searched only for full family 10h, and only when no 10h device was found.
            FPciAddress = hardware.FindPciDeviceById(kAmdVendorId, kFamily11hMiscDevice, 0);
        }
        if (FPciAddress == kNoPciDevice) {
            AddLogLine(QStringLiteral("Not found"));
            return false;
        }
        AddLogLine(QStringLiteral("pciAddress=%1").arg(FPciAddress));
        if (hardware.ReadPciConfigDwordEx(FPciAddress, kFamily10hReportedTemperature, value)) {
            // Bits 21..31 count eighths of a degree: 0x2D000000 holds 360 there, which gives 45.0.
            FTemperature = ExtractBits(value, 21, 31, true) / 8.0;
            return true;
        }
        AddLogLine(QStringLiteral("Temperature register read error"));
        return false;
    }
    // Other AMD families have no register path here and fall back to the kernel sensors.
    return false;
}

}  // namespace kalvo::cpu
