#pragma once

// One snapshot of a processor's identification registers: vendor, the standard and extended
// feature flags, the signature, the logical-processor and core counts of the package and the
// thermal and power leaf. Built from a raw record, so it decodes a dump like a live processor.

#include <QString>
#include <cstdint>

#include "cpu/CpuVendor.h"
#include "cpu/CpuidRegs.h"
#include "cpu/FeatureTables.h"

namespace kalvo::cpu {

class TCPUFeatures {
  public:
    // Throws std::runtime_error("CPUID is not supported") for an unsupported record.
    explicit TCPUFeatures(const CpuidRecord& regs);

    // Bit of leaf 1 EDX. SEP (bit 11) is denied on Intel processors below signature 633h,
    // which report it without supporting it.
    bool HasStdEdx(int bit) const;
    bool HasStdEcx(int bit) const { return TestBit(FStdEcx, bit); }
    bool HasExtEdx(int bit) const { return TestBit(FExtEdx, bit); }
    bool HasExtEcx(int bit) const { return TestBit(FExtEcx, bit); }

    // Intel with the turbo bit (1) of leaf 6 EAX.
    bool TurboBoostAvailable() const;
    // HTT set and more logical processors per package than cores.
    bool HyperThreadingCapable() const;

    bool GetStdEdxFeature(int bit, TFeatureRecord& record) const;
    bool GetStdEcxFeature(int bit, TFeatureRecord& record) const;
    bool GetExtEdxFeature(int bit, TFeatureRecord& record) const;
    bool GetExtEcxFeature(int bit, TFeatureRecord& record) const;
    // The presence of a bit of the given table, as the Has... operation of that register says.
    bool Has(FeatureTable table, int bit) const;

    CpuVendor Vendor() const { return FVendor; }
    std::uint32_t StdEcx() const { return FStdEcx; }
    std::uint32_t StdEdx() const { return FStdEdx; }
    std::uint32_t ExtEcx() const { return FExtEcx; }
    std::uint32_t ExtEdx() const { return FExtEdx; }
    std::uint32_t LogicalCount() const { return FLogicalCount; }
    std::uint32_t CoresPerPackage() const { return FCoresPerPackage; }
    std::uint32_t Signature() const { return FSignature; }
    std::uint32_t PowerFlags() const { return FPowerFlags; }

  private:
    std::uint32_t FStdEcx = 0;
    std::uint32_t FExtEcx = 0;
    std::uint32_t FStdEdx = 0;
    std::uint32_t FExtEdx = 0;
    CpuVendor FVendor = CpuVendor::cvIntel;
    std::uint32_t FLogicalCount = 0;
    std::uint32_t FCoresPerPackage = 1;
    std::uint32_t FSignature = 0;
    std::uint32_t FPowerFlags = 0;
};

// The one-line summary of the feature names ("HV VM-EX PAE SSE-1234142 SSSE3 ..."): the
// mnemonics of the present features in a fixed order, families of names compacted.
QString FeatureSummary(const TCPUFeatures& features);

// Joins every name of `text` that begins with " " + stem into one "stem-<suffix><rests>" entry
// at the place of the first one; a text holding the key once or not at all stays unchanged.
QString CompactFeatureRun(const QString& text, const QString& stem, const QString& suffix);

}  // namespace kalvo::cpu
