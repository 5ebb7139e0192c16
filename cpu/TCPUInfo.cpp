/*
 * Detects every logical processor the process may run on, one at a time. Detect reads the
 * configured count and the affinity masks, then for each of the first min(ApplThreadCnt, 32)
 * processors pins the detecting thread through the CPUID source, takes one register snapshot and
 * builds a TProcessorItem from it through FillIdentity, MeasureSpeed and ReadTopology. Only
 * processor 0's record feeds ComputeCounts, which sets the machine-wide core, socket,
 * physical-core and cache-thread counts; ApplyDefaultCounts then fills any count still at zero. A
 * failure on one processor becomes an error record in that processor's slot, and every step
 * appends a line to the shared log.
 */
#include "cpu/TCPUInfo.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <stdexcept>
#include <string>

#include "cpu/CpuIdentity.h"

namespace kalvo::cpu {

namespace {

// Bit 28 of leaf 1 EDX, tested through HasStdEdx; when it is clear, ReadTopology counts the
// package as one logical processor and reads no further topology.
constexpr int kHttBit = 28;
constexpr int kCmpLegacyBit = 1;  // extended ECX: the cores of the package count as logical

// Eight uppercase hex digits with leading zeros, e.g. 0x1A gives "0000001A".
QString Hex8(std::uint32_t value) {
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

// Only the low four bits are printed, so 0x1F gives "F".
QString HexDigit(std::uint32_t value) {
    return QString::number(value & 0xFu, 16).toUpper();
}

// Integer division of the counting rules, which may divide by zero on odd processors (a zero
// logical count, or a single processor with hyper-threading); a zero divisor gives a count of
// 0, which the following rules and the defaults replace.
std::int32_t Divide(std::int32_t a, std::int32_t b) {
    return b == 0 ? 0 : a / b;
}

}  // namespace

TCPUInfo::TCPUInfo(const ProcessorServices& services) : services_(services) {
    Detect();
}

// Records are released from the last to the first.
TCPUInfo::~TCPUInfo() {
    while (!FProcessors.empty()) {
        FProcessors.pop_back();
    }
}

const TProcessorItem* TCPUInfo::Processor(int index) const {
    return index >= 0 && index < ProcessorCount() ? FProcessors[index].get() : nullptr;
}

TProcessorItem* TCPUInfo::Processor(int index) {
    return index >= 0 && index < ProcessorCount() ? FProcessors[index].get() : nullptr;
}

// Linear search by pointer identity; a record not yet pushed into the list, such as one still
// inside DetectPinned, gives -1.
int TCPUInfo::IndexOf(const TProcessorItem* record) const {
    for (int i = 0; i < ProcessorCount(); ++i) {
        if (FProcessors[i].get() == record) {
            return i;
        }
    }
    return -1;
}

// No separator goes before the first line, so adding "a" then "b" to an empty log gives "a\nb".
void TCPUInfo::AddLogLine(const QString& text) {
    if (!FLog.isEmpty()) {
        FLog += QLatin1Char('\n');
    }
    FLog += text;
}

// Each call rereads every record's sensor before comparing; an empty list gives 0.
double TCPUInfo::MaxTemperature() {
    double highest = 0;
    for (const std::unique_ptr<TProcessorItem>& record : FProcessors) {
        record->ReadTemperature();
        highest = std::max(highest, record->Temperature());
    }
    return highest;
}

bool TCPUInfo::CpuidSupported() {
    return services_.cpuid->Supported();
}

// E.g. a standard maximum of 2 with an extended maximum of 0x80000008 gives true; a standard
// maximum of 0x0B gives false whatever the extended maximum.
bool TCPUInfo::CpuidLimited(const TProcessorItem& record) {
    return record.FMaxStdLeaf <= 4 && record.FMaxExtLeaf > 0x80000004u;
}

// FApplThreadCnt is the number of set bits in the process mask, e.g. 0x0F gives 4. When the masks
// cannot be read, it falls back to FMaxOSThreads, so that value must be set first, and the system
// mask becomes 1 while the returned process mask stays 0.
std::uint32_t TCPUInfo::ReadAffinity() {
    std::uint32_t process = 0;
    std::uint32_t system = 1;
    if (services_.processors->ReadAffinityMasks(process, system)) {
        FApplThreadCnt = std::popcount(process);
    } else {
        FApplThreadCnt = FMaxOSThreads;
        system = 1;
    }
    FSystemAffinityMask = system;
    return process;
}

// The leaf 1 fields are read only when leaf 1 exists, the serial number only from leaf 3 on, and
// the brand string only when the extended leaves reach kExtendedBrandLast. E.g. leaf 1 EAX
// 0x000306C3 gives stepping 3, model C, family 6, extended model 3 and extended family 0.
void TCPUInfo::FillIdentity(TProcessorItem& record, const CpuidRecord& regs) {
    record.FVendorId = VendorIdText(regs);
    if (record.FMaxStdLeaf >= 1) {
        const CpuidRegs leaf1 = regs.Leaf(1);
        record.FSignature = leaf1.eax;
        const auto field = [](std::uint32_t value, int first, int last) {
            return static_cast<std::uint16_t>(ExtractBits(value, first, last, true));
        };
        record.FStepping = field(leaf1.eax, 0, 3);
        record.FModel = field(leaf1.eax, 4, 7);
        record.FFamily = field(leaf1.eax, 8, 11);
        record.FProcessorType = field(leaf1.eax, 12, 13);
        record.FExtModel = field(leaf1.eax, 16, 19);
        record.FExtFamily = field(leaf1.eax, 20, 27);
        record.FBrandIndex = field(leaf1.ebx, 0, 7);
        record.FClflushChunks = field(leaf1.ebx, 8, 15);
        record.FLogicalCount = field(leaf1.ebx, 16, 23);
        // E.g. "Family 6 Model C Stepping 3 Chunks 8 Count 16"; family, model and stepping are
        // printed as single hex digits.
        record.FIdentText =
            QStringLiteral("Family %1 Model %2 Stepping %3 Chunks %4 Count %5")
                .arg(HexDigit(record.FFamily), HexDigit(record.FModel), HexDigit(record.FStepping))
                .arg(record.FClflushChunks)
                .arg(record.FLogicalCount);
    }
    if (record.FMaxStdLeaf >= 3) {
        record.FSerialNumber = SerialNumberText(regs);
    }
    if (record.FMaxExtLeaf >= kExtendedBrandLast) {
        record.FBrandString = BrandStringText(regs);
    }
}

// FMaxOSThreads is read before ReadAffinity because the affinity fallback uses it. The counts are
// reset to zero so that the "== 0" tests in ComputeCounts and ApplyDefaultCounts see this run's
// values, not a previous run's; ReadTopology may set FMaxPhysicalCores before ComputeCounts runs.
void TCPUInfo::Detect() {
    FMaxOSThreads = services_.processors->ConfiguredCount();
    AddLogLine(QStringLiteral("MaxOSThreads=%1").arg(FMaxOSThreads));
    ReadAffinity();
    AddLogLine(QStringLiteral("ApplThreadCnt=%1").arg(FApplThreadCnt));
    FCoreCount = FSocketCount = FMaxPhysicalCores = FMaxCacheThreads = 0;
    FProcessors.clear();

    // Whatever happens below, the detecting thread ends up where it was before.
    const PinningScope restore(*services_.cpuid);
    // The 32-bit masks cap the visited processors; the "/N" in the log still shows ApplThreadCnt -
    // 1.
    const int count = std::min(FApplThreadCnt, kMaxProcessors);
    for (int i = 0; i < count; ++i) {
        AddLogLine(QStringLiteral("Detecting CPU#%1/%2...").arg(i).arg(FApplThreadCnt - 1));
        std::unique_ptr<TProcessorItem> record;
        try {
            if (CpuidSupported()) {
                record = DetectPinned(i);
            } else {
                record = std::make_unique<TProcessorItem>(CpuidRecord::Unsupported(), services_);
                AddLogLine(QStringLiteral("CPUIDSupport=0"));
            }
            // ApplyDefaultCounts only replaces zeros, so the counts from processor 0 stay. Without
            // CPUID, ComputeCounts never runs, which leaves one core, one socket, one physical
            // core and ApplThreadCnt cache threads.
            ApplyDefaultCounts();
            // The owner is set only after DetectPinned returns, so MeasureSpeed inside it runs
            // with no owner and uses processor index 0 for its recorded-clock fallback.
            record->FOwner = this;
            record->ReadTemperature();
        } catch (const std::exception& e) {
            // The processor keeps its place in the list, as a record that says what failed.
            record = std::make_unique<TProcessorItem>(CpuidRecord::Unsupported(), services_);
            record->FDetectionError = QString::fromUtf8(e.what());
            record->FOwner = this;
            AddLogLine(record->FDetectionError);
        }
        FProcessors.push_back(std::move(record));
    }
    AddLogLine(QStringLiteral("Detection completed."));
}

std::unique_ptr<TProcessorItem> TCPUInfo::DetectPinned(int index) {
    AddLogLine(QStringLiteral("CPUIDSupport=1"));
    // E.g. index 5 gives 0x20; index stays below 32 because of the cap in Detect, so the shift
    // stays within the 32-bit mask. A nonzero PinTo result throws, and Detect stores an error
    // record in this slot.
    const std::uint32_t mask = std::uint32_t{1} << index;
    if (const int error = services_.cpuid->PinTo(mask)) {
        throw std::runtime_error("Error setting process affinity mask: " + std::to_string(error));
    }
    // The snapshot and every register below come from the processor the thread is pinned to.
    const CpuidRecord regs = ReadCpuidRecord(*services_.cpuid);
    auto record = std::make_unique<TProcessorItem>(regs, services_);
    record->FAffinityMask = mask;
    // -1 means no leaf-4 caches were read; ComputeCounts uses this to choose between its two
    // counting paths.
    record->FLastCacheIndex = -1;
    record->FLogicalPerPackage = 1;

    record->FMaxStdLeaf = regs.Leaf(0).eax;
    if (record->FMaxStdLeaf == 0) {
        throw std::runtime_error("Maximum reported value of supported CPUID leaf in 0");
    }
    AddLogLine(QStringLiteral("Maximum 1xCPUID Leafs=%1").arg(record->FMaxStdLeaf));
    // Logged relative to kExtendedBase, e.g. a maximum of 0x80000008 is shown as 8.
    record->FMaxExtLeaf = regs.Leaf(kExtendedBase).eax;
    AddLogLine(QStringLiteral("Maximum 8xCPUID Leafs=%1")
                   .arg(static_cast<std::uint32_t>(record->FMaxExtLeaf - kExtendedBase)));

    FillIdentity(*record, regs);
    // Measured while the thread is still pinned, so the clock belongs to this processor.
    record->MeasureSpeed();

    record->FApicId = ExtractBits(regs.Leaf(1).ebx, 24, 31, true);
    AddLogLine(QStringLiteral("APICID=0x") + Hex8(record->FApicId));
    ReadTopology(*record, regs);
    // Only the first processor's topology sets the machine-wide counts.
    if (index == 0) {
        ComputeCounts(*record);
    }
    return record;
}

// Intel takes the logical count from leaf 1 EBX bits 16..23, with 0 becoming 1; below leaf 4 with
// the BIOS limit it throws, otherwise it walks the leaf-4 caches. On AMD, e.g. ECX core-size 4 and
// low byte 7 give 16 maximum physical cores and 8 logical per package; without leaf 80000008h and
// without CmpLegacy it sets 1.
void TCPUInfo::ReadTopology(TProcessorItem& record, const CpuidRecord& regs) {
    const TCPUFeatures* features = record.FFeatures.get();
    if (features == nullptr || !features->HasStdEdx(kHttBit)) {
        record.FLogicalPerPackage = 1;
        return;
    }
    record.FLogicalPerPackage =
        static_cast<std::int32_t>(ExtractBits(regs.Leaf(1).ebx, 16, 23, true));
    AddLogLine(QStringLiteral("LogicalPerPhyCPUCnt=%1").arg(record.FLogicalPerPackage));

    if (features->Vendor() == CpuVendor::cvIntel) {
        if (record.FLogicalPerPackage <= 0) {
            record.FLogicalPerPackage = 1;
        } else if (record.FMaxStdLeaf < 4) {
            if (CpuidLimited(record)) {
                throw std::runtime_error(
                    "IA32_MISC_ENABLES[bit 22] set to 1 by BIOS or other means");
            }
        } else {
            AddLogLine(QStringLiteral("System Topology Enumeration Using CPUID Leaf 1 and Leaf 4"));
            // Leaf 4 subleaf n describes cache n; a cache type of 0 ends the list.
            while (record.FLastCacheIndex + 1 < TProcessorItem::kCacheSlots) {
                // The bound kCacheSlots keeps the cache index within both per-cache arrays.
                const std::uint32_t eax = regs.Leaf(4, record.FLastCacheIndex + 1).eax;
                if (ExtractBits(eax, 0, 4, true) == 0) {
                    break;
                }
                const int cache = ++record.FLastCacheIndex;
                AddLogLine(QStringLiteral("CacheLevel=%1").arg(cache));
                // Both fields are stored minus one, e.g. bits 14..25 = 1 give 2 threads, and bits
                // 26..31 = 3 give 4 cores.
                record.FThreadsPerCache[cache] =
                    static_cast<std::int32_t>(ExtractBits(eax, 14, 25, true)) + 1;
                AddLogLine(
                    QStringLiteral("ThreadsPerCacheCnt=%1").arg(record.FThreadsPerCache[cache]));
                record.FMaxCoresPerPackage[cache] =
                    static_cast<std::int32_t>(ExtractBits(eax, 26, 31, true)) + 1;
                AddLogLine(
                    QStringLiteral("MaxAIDPerPhCPUCnt=%1").arg(record.FMaxCoresPerPackage[cache]));
            }
        }
    }
    if (features->Vendor() == CpuVendor::cvAMD) {
        if (record.FMaxExtLeaf >= kExtendedAddressSizes) {
            AddLogLine(
                QStringLiteral("System Topology Enumeration Using CPUID Ext Leaf $80000008"));
            // ECX bits 12..15: width of the core part of the APIC ID; bits 0..7: cores - 1.
            const std::uint32_t ecx = regs.Leaf(kExtendedAddressSizes).ecx;
            const std::uint32_t size = ExtractBits(ecx, 12, 15, true);
            if (size != 0) {
                FMaxPhysicalCores = std::int32_t{1} << size;
            }
            AddLogLine(QStringLiteral("ApicIdCoreIdSize=%1").arg(size));
            record.FLogicalPerPackage = static_cast<std::int32_t>(ExtractBits(ecx, 0, 7, true)) + 1;
            AddLogLine(QStringLiteral("NumberOfCPUCores=%1").arg(record.FLogicalPerPackage));
        } else if (!features->HasExtEcx(kCmpLegacyBit)) {
            record.FLogicalPerPackage = 1;
        }
    }
}

// E.g. with no caches, 8 logical and 16 threads give 8 cores and 2 sockets. With caches, 16
// logical, 8 cores and 16 threads give threads per core 2 and 8 cores; the socket count is 16/64 =
// 0, then 2*16/16 = 2, and then 1 because the threads equal the logical count and the cores match.
// That leaves 8 physical cores and 16 cache threads.
void TCPUInfo::ComputeCounts(const TProcessorItem& record) {
    const std::int32_t logical = record.FLogicalPerPackage;
    if (record.FLastCacheIndex < 0) {
        FCoreCount = logical;
        FSocketCount = Divide(FApplThreadCnt, logical);
        if (FMaxPhysicalCores == 0) {
            FMaxPhysicalCores = FCoreCount;
        }
        if (FMaxCacheThreads == 0) {
            FMaxCacheThreads = FMaxPhysicalCores;
        }
        return;
    }
    // More logical processors per package than cores sharing the first cache: two threads
    // per core.
    const std::int32_t cores = record.FMaxCoresPerPackage[0];
    const bool ht = Divide(logical, cores) > 1;
    AddLogLine(QStringLiteral("* 0.HTTEnabled=%1").arg(ht ? 1 : 0));
    const std::int32_t t = ht ? 2 : 1;
    FCoreCount = FApplThreadCnt / t;
    AddLogLine(QStringLiteral("* 1.FCoreCount=%1").arg(FCoreCount));
    FSocketCount = Divide(FApplThreadCnt, FCoreCount * cores);
    AddLogLine(QStringLiteral("* 2.FSocketCount=%1").arg(FSocketCount));
    if (FSocketCount == 0) {
        FSocketCount = Divide(t * FApplThreadCnt, logical);
    }
    AddLogLine(QStringLiteral("* 3.FSocketCount=%1").arg(FSocketCount));
    if (FApplThreadCnt == logical && FCoreCount == cores) {
        FSocketCount = 1;
    }
    AddLogLine(QStringLiteral("* 4.FSocketCount=%1").arg(FSocketCount));
    if (FMaxPhysicalCores == 0) {
        FMaxPhysicalCores = logical / t;
    }
    if (FMaxCacheThreads == 0) {
        FMaxCacheThreads = logical;
    }
}

// A zero core, socket or physical-core count becomes 1, and zero cache threads become the thread
// count.
void TCPUInfo::ApplyDefaultCounts() {
    if (FCoreCount == 0) {
        FCoreCount = 1;
    }
    if (FSocketCount == 0) {
        FSocketCount = 1;
    }
    if (FMaxPhysicalCores == 0) {
        FMaxPhysicalCores = 1;
    }
    if (FMaxCacheThreads == 0) {
        FMaxCacheThreads = FApplThreadCnt;
    }
}

}  // namespace kalvo::cpu
