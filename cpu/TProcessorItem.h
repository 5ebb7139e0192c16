#pragma once

// One logical processor as detection found it: identification, initial APIC ID, cache and
// core topology, measured clock, temperature and its feature snapshot. Built and filled by
// TCPUInfo; afterwards only the clock, the temperature, the maximum temperature and the PCI
// address of the thermal device change.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "cpu/ProcessorServices.h"
#include "cpu/TCPUFeatures.h"

namespace kalvo::cpu {

class TCPUInfo;

class TProcessorItem {
  public:
    static constexpr int kCacheSlots = 256;

    // Takes the feature snapshot from `regs`; a record without CPUID keeps no snapshot. What
    // `services` points to must outlive the record.
    TProcessorItem(const CpuidRecord& regs, const ProcessorServices& services);
    ~TProcessorItem();
    TProcessorItem(const TProcessorItem&) = delete;
    TProcessorItem& operator=(const TProcessorItem&) = delete;

    // Measures the clock with the time-stamp counter against the precise clock at raised
    // priority; without a counter takes the clock the system records.
    void MeasureSpeed();
    // Reads the temperature (and, on Intel, the maximum temperature) through the hardware
    // access, else through the kernel's sensors; 0 when neither gives a reading.
    void ReadTemperature();

    std::uint16_t FullFamily() const { return static_cast<std::uint16_t>(FFamily + FExtFamily); }
    std::uint16_t FullModel() const { return static_cast<std::uint16_t>(FExtModel * 16 + FModel); }
    bool HyperThreadingEnabled() const;
    bool TurboBoost() const;
    QString FeatureSummary() const;

    std::uint16_t Stepping() const { return FStepping; }
    std::uint16_t Model() const { return FModel; }
    std::uint16_t Family() const { return FFamily; }
    std::uint16_t ExtModel() const { return FExtModel; }
    std::uint16_t ExtFamily() const { return FExtFamily; }
    std::uint16_t ProcessorType() const { return FProcessorType; }
    std::uint16_t BrandIndex() const { return FBrandIndex; }
    std::uint16_t ClflushChunks() const { return FClflushChunks; }
    std::uint16_t LogicalCount() const { return FLogicalCount; }
    const QString& SerialNumber() const { return FSerialNumber; }
    const QString& VendorId() const { return FVendorId; }
    // The 48 brand characters as read; DisplayName() gives the shown form.
    const QString& BrandString() const { return FBrandString; }
    const QString& IdentText() const { return FIdentText; }
    std::uint32_t ApicId() const { return FApicId; }
    std::uint32_t MaxStdLeaf() const { return FMaxStdLeaf; }
    std::uint32_t MaxExtLeaf() const { return FMaxExtLeaf; }
    std::uint32_t Signature() const { return FSignature; }
    std::int32_t SpeedMHz() const { return FSpeedMHz; }
    const TCPUInfo* Owner() const { return FOwner; }
    // 1 << processor number; 0 for a record without CPUID data.
    std::uint32_t AffinityMask() const { return FAffinityMask; }
    double Temperature() const { return FTemperature; }
    double TjMax() const { return FTjMax; }
    std::uint32_t PciAddress() const { return FPciAddress; }
    // The snapshot; nullptr when the processor has no CPUID.
    const TCPUFeatures* Features() const { return FFeatures.get(); }
    std::int32_t ThreadsPerCache(int cacheIndex) const { return FThreadsPerCache.at(cacheIndex); }
    std::int32_t MaxCoresPerPackage(int cacheIndex) const {
        return FMaxCoresPerPackage.at(cacheIndex);
    }
    std::int32_t LogicalPerPackage() const { return FLogicalPerPackage; }
    std::int32_t LastCacheIndex() const { return FLastCacheIndex; }
    // The error that ended detection of this processor; empty for a detected one. Such a
    // record holds nothing else: it only keeps the processor's place in the list.
    const QString& DetectionError() const { return FDetectionError; }

  private:
    friend class TCPUInfo;

    // The logical processor number of the record (lowest bit of its mask), -1 without one.
    int ProcessorNumber() const;
    // The register path; false when it gave no reading.
    bool ReadRegisterTemperature();
    bool ReadIntelTemperature();
    // The maximum temperature of an Intel processor: by family 6 model, else 100.
    double IntelTjMax();
    bool ReadAmdTemperature();
    void AddLogLine(const QString& line);

    std::uint16_t FStepping = 0;
    std::uint16_t FModel = 0;
    std::uint16_t FFamily = 0;
    std::uint16_t FExtModel = 0;
    std::uint16_t FExtFamily = 0;
    std::uint16_t FProcessorType = 0;
    std::uint16_t FBrandIndex = 0;
    std::uint16_t FClflushChunks = 0;
    std::uint16_t FLogicalCount = 0;
    QString FSerialNumber;
    QString FVendorId;
    QString FBrandString;
    QString FIdentText;
    std::uint32_t FApicId = 0;
    std::uint32_t FMaxStdLeaf = 0;
    std::uint32_t FMaxExtLeaf = 0;
    std::uint32_t FSignature = 0;
    std::int32_t FSpeedMHz = 0;
    TCPUInfo* FOwner = nullptr;
    std::uint32_t FAffinityMask = 0;
    double FTemperature = 0;
    double FTjMax = 70.0;
    std::uint32_t FPciAddress = kNoPciDevice;
    std::unique_ptr<TCPUFeatures> FFeatures;
    std::array<std::int32_t, kCacheSlots> FThreadsPerCache{};
    std::array<std::int32_t, kCacheSlots> FMaxCoresPerPackage{};
    std::int32_t FLogicalPerPackage = 1;
    std::int32_t FLastCacheIndex = -1;
    QString FDetectionError;

    ProcessorServices services_;
};

}  // namespace kalvo::cpu
