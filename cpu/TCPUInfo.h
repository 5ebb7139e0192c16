#pragma once

// The machine's processor information: one record per logical processor the process may run
// on, found by visiting each processor in turn, and the machine-wide counts derived from the
// first one (threads, cores, sockets, maximum physical cores, maximum cache threads). Every step
// is written to a detection log.
//
// On this system affinity belongs to threads, so "restricting the process" to one processor
// pins the detecting thread (through the CPUID source); afterwards the thread gets back the
// processors it had before. The log joins its lines with "\n".

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "cpu/ProcessorServices.h"
#include "cpu/TProcessorItem.h"

namespace kalvo::cpu {

// Index = logical processor number. Every index below ApplThreadCnt() holds a record: one that
// could not be detected is a record without CPUID data whose DetectionError() says why.
using TProcessorList = std::vector<std::unique_ptr<TProcessorItem>>;

class TCPUInfo {
  public:
    // Masks are 32 bits wide: processors from 32 on are not visited.
    static constexpr int kMaxProcessors = 32;

    // Runs Detect(); the object is complete when the constructor returns. What `services`
    // points to must outlive the object.
    explicit TCPUInfo(const ProcessorServices& services);
    ~TCPUInfo();
    TCPUInfo(const TCPUInfo&) = delete;
    TCPUInfo& operator=(const TCPUInfo&) = delete;

    int ProcessorCount() const { return static_cast<int>(FProcessors.size()); }
    // The record of processor `index`; nullptr when there is none.
    const TProcessorItem* Processor(int index) const;
    TProcessorItem* Processor(int index);
    const TProcessorList& Processors() const { return FProcessors; }
    int IndexOf(const TProcessorItem* record) const;

    void AddLogLine(const QString& text);
    const QString& Log() const { return FLog; }

    // Reads every record's temperature and returns the highest, never below 0.
    double MaxTemperature();
    bool CpuidSupported();
    // Intel's BIOS limit of the standard leaves: maximum at most 4 while the extended leaves go
    // beyond 80000004h.
    static bool CpuidLimited(const TProcessorItem& record);
    // Reads the process and system masks; returns the process mask.
    std::uint32_t ReadAffinity();
    void FillIdentity(TProcessorItem& record, const CpuidRecord& regs);

    std::int32_t SocketCount() const { return FSocketCount; }
    std::int32_t MaxPhysicalCores() const { return FMaxPhysicalCores; }
    std::int32_t CoreCount() const { return FCoreCount; }
    std::int32_t MaxCacheThreads() const { return FMaxCacheThreads; }
    std::int32_t ApplThreadCnt() const { return FApplThreadCnt; }
    std::int32_t MaxOSThreads() const { return FMaxOSThreads; }
    std::uint32_t SystemAffinityMask() const { return FSystemAffinityMask; }

  private:
    void Detect();
    // Everything of one processor with CPUID, pinned to it; throws on the failures that
    // discard the processor.
    std::unique_ptr<TProcessorItem> DetectPinned(int index);
    // Logical processors per package and, on Intel, the caches of leaf 4.
    void ReadTopology(TProcessorItem& record, const CpuidRecord& regs);
    // The machine-wide counts from the first processor.
    void ComputeCounts(const TProcessorItem& record);
    void ApplyDefaultCounts();

    QString FLog;
    TProcessorList FProcessors;
    std::int32_t FSocketCount = 0;
    std::int32_t FMaxPhysicalCores = 0;
    std::int32_t FCoreCount = 0;
    std::int32_t FMaxCacheThreads = 0;
    std::int32_t FApplThreadCnt = 0;
    std::int32_t FMaxOSThreads = 0;
    std::uint32_t FSystemAffinityMask = 1;

    ProcessorServices services_;
};

}  // namespace kalvo::cpu
