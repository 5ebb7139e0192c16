// Processor enumeration: pinning, the topology rules, the machine-wide counts, the detection
// log and what happens when a processor cannot be detected.

#include <gtest/gtest.h>

#include <QStringList>

#include "cpu/TCPUInfo.h"
#include "tests/cpu/CpuidTestSupport.h"
#include "tests/cpu/FakeMachine.h"

namespace kalvo::cpu {
namespace {

using test::CacheLeafEax;
using test::FakeMachine;
using test::kHttBit;
using test::Leaf1Ebx;
using test::VendorLeaf;

// The defaults describe an Intel processor with signature 0x106A4, standard leaves up to 0xB and
// extended leaves up to 80000008h, no HTT and a zero logical count. Tests override single fields
// with designated initializers.
struct ProcessorSpec {
    const char* vendor = "GenuineIntel";
    std::uint32_t maxStd = 0xB;
    std::uint32_t maxExt = 0x80000008u;
    std::uint32_t signature = 0x106A4;
    std::uint32_t logical = 0;  // leaf 1 EBX bits 16..23
    bool htt = false;
    std::vector<std::uint32_t> caches = {};  // leaf 4 EAX of subleaf 0, 1, ...
    std::uint32_t addressSizesEcx = 0;       // leaf 80000008h ECX
    std::uint32_t extEcx = 0;                // leaf 80000001h ECX
};

// The record gets leaves 0, 1, 80000000h, 80000001h and 80000008h, plus leaf 4 with one subleaf
// per entry of caches. Leaf1Ebx puts apicId into EBX bits 24..31 and the fixed 0x0800 into bits
// 8..15, so the record built for index i reports APIC ID i.
CpuidRecord Build(const ProcessorSpec& spec, int apicId) {
    CpuidRecord r;
    r.Set(0, 0, VendorLeaf(spec.maxStd, spec.vendor));
    // Leaf 1 ECX stays zero, and EDX holds only the HTT bit (bit 28) when htt is set.
    r.Set(1, 0, {spec.signature, Leaf1Ebx(spec.logical, apicId), 0, spec.htt ? kHttBit : 0});
    for (std::size_t i = 0; i < spec.caches.size(); ++i) {
        r.Set(4, static_cast<std::uint32_t>(i), {spec.caches[i], 0, 0, 0});
    }
    r.Set(0x80000000u, 0, {spec.maxExt, 0, 0, 0});
    r.Set(0x80000001u, 0, {0, 0, spec.extEcx, 0});
    r.Set(0x80000008u, 0, {0, 0, spec.addressSizesEcx, 0});
    return r;
}

// Every processor of the fake machine gets the same spec; only the APIC ID, which is its index,
// differs.
void Use(FakeMachine& machine, int count, const ProcessorSpec& spec) {
    machine.SetProcessors(count, [&](int i) { return Build(spec, i); });
}

// The tests compare whole log lines, so one log message per line is assumed.
QStringList LogLines(const TCPUInfo& info) {
    return info.Log().split(QLatin1Char('\n'));
}

// The mask 0x0F gives four threads and 0x0C gives two. The records are pinned to 1 << index, not
// to the bits of the process mask: with 0x0C they get masks 1 and 2, not 4 and 8.
TEST(DetectTest, RecordsArePinnedToOneShiftedByTheirIndex) {
    struct Case {
        std::uint32_t processMask;
        int threads;
    };
    for (const Case c : {Case{0x0F, 4}, Case{0x0C, 2}}) {
        FakeMachine machine;
        Use(machine, 4, {});
        machine.processors.process = c.processMask;
        const TCPUInfo info(machine.Services());
        EXPECT_EQ(info.ApplThreadCnt(), c.threads);
        ASSERT_EQ(info.ProcessorCount(), c.threads);
        for (int i = 0; i < c.threads; ++i) {
            EXPECT_EQ(info.Processor(i)->AffinityMask(), 1u << i);
            // The APIC ID equals the index, so record i was read from fake processor i.
            EXPECT_EQ(info.Processor(i)->ApicId(), static_cast<std::uint32_t>(i));
            EXPECT_EQ(info.Processor(i)->Owner(), &info);
        }
        std::vector<std::uint32_t> expected;
        for (int i = 0; i < c.threads; ++i) {
            expected.push_back(1u << i);
        }
        EXPECT_EQ(machine.cpuid.pinned, expected);
        // Pinning is undone exactly once, after all processors, not after each one.
        EXPECT_EQ(machine.cpuid.unpinCount, 1);
    }
}

// threads is how many processors the fake machine has; the fields after it are the expected
// results of TCPUInfo.
struct TopologyCase {
    const char* name;
    ProcessorSpec spec;
    int threads;
    int cores, sockets, maxPhysicalCores, maxCacheThreads;
    int logicalPerPackage;
    bool hyperThreading;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TopologyCase& c, std::ostream* os) {
    *os << c.name;
}

class TopologyTest : public ::testing::TestWithParam<TopologyCase> {};

TEST_P(TopologyTest, MachineWideCounts) {
    const TopologyCase& c = GetParam();
    FakeMachine machine;
    Use(machine, c.threads, c.spec);
    const TCPUInfo info(machine.Services());
    EXPECT_EQ(info.CoreCount(), c.cores);
    EXPECT_EQ(info.SocketCount(), c.sockets);
    EXPECT_EQ(info.MaxPhysicalCores(), c.maxPhysicalCores);
    EXPECT_EQ(info.MaxCacheThreads(), c.maxCacheThreads);
    ASSERT_EQ(info.ProcessorCount(), c.threads);
    EXPECT_EQ(info.Processor(0)->LogicalPerPackage(), c.logicalPerPackage);
    EXPECT_EQ(info.Processor(0)->HyperThreadingEnabled(), c.hyperThreading);
}

// The fields are in this order: name, spec, threads, cores, sockets, maxPhysicalCores,
// maxCacheThreads, logicalPerPackage, hyperThreading. In NoHtt the HTT bit is clear, so leaf 1's
// count of 8 is ignored: logicalPerPackage is 1, and the four threads count as four sockets of one
// core each.
const TopologyCase kTopologies[] = {
    // Leaf 4 says 4 cores, leaf 1 says 8 logical: two threads per core, one package.
    {"IntelLeaf4HyperThreading",
     {.logical = 8, .htt = true, .caches = {CacheLeafEax(4, 2), CacheLeafEax(4, 16, 3, 3)}},
     8,
     4,
     1,
     4,
     8,
     8,
     true},
    // AMD: leaf 80000008h ECX = 3003h: core-ID width 3, four cores.
    {"AmdExtendedLeaf",
     {.vendor = "AuthenticAMD",
      .maxStd = 5,
      .signature = 0x100F42,
      .logical = 4,
      .htt = true,
      .addressSizesEcx = 0x3003},
     4,
     4,
     1,
     8,
     8,
     4,
     false},
    {"NoHtt", {.logical = 8}, 4, 1, 4, 1, 1, 1, false},
    // AMD without leaf 80000008h and without CmpLegacy: one logical per package.
    {"AmdOldNoCmpLegacy",
     {.vendor = "AuthenticAMD",
      .maxStd = 1,
      .maxExt = 0x80000004u,
      .signature = 0xF48,
      .logical = 2,
      .htt = true},
     2,
     1,
     2,
     1,
     1,
     1,
     true},
    // A single logical processor of a hyper-threaded core: no core count to divide by, so the
    // socket count comes from the later rules and the defaults make one core in one socket.
    {"OneThreadOfAHyperThreadedCore",
     {.logical = 2, .htt = true, .caches = {CacheLeafEax(1, 2)}},
     1,
     1,
     1,
     1,
     2,
     2,
     false},
    // VIA with HTT and a zero logical count: no division by zero, defaults apply.
    {"OtherVendorZeroLogicalCount",
     {.vendor = "CentaurHauls", .signature = 0x6FC, .logical = 0, .htt = true},
     2,
     1,
     1,
     1,
     2,
     0,
     false},
};

// The case name becomes the test name, so names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(Topologies, TopologyTest, ::testing::ValuesIn(kTopologies),
                         [](const ::testing::TestParamInfo<TopologyCase>& param) {
                             return std::string(param.param.name);
                         });

// CacheLeafEax(4, 2) sets EAX bits 26..31 to 3 and bits 14..25 to 1, which the log reports as
// MaxAIDPerPhCPUCnt=4 and ThreadsPerCacheCnt=2. "CacheLevel" prints the subleaf index (0, 1), not
// the level field. The block is compared exactly, from LogicalPerPhyCPUCnt up to the next
// processor's heading, so the socket steps 0, 2, 1 must keep their order.
TEST(DetectTest, IntelLeaf4LogLines) {
    FakeMachine machine;
    Use(machine, 8,
        {.logical = 8, .htt = true, .caches = {CacheLeafEax(4, 2), CacheLeafEax(4, 16, 3, 3)}});
    const TCPUInfo info(machine.Services());
    const QStringList lines = LogLines(info);
    // indexOf gives -1 when the line is missing; the assertion stops mid() from being used with
    // that start.
    const int start = static_cast<int>(lines.indexOf("LogicalPerPhyCPUCnt=8"));
    ASSERT_GE(start, 0);
    const QStringList expected = {
        "LogicalPerPhyCPUCnt=8", "System Topology Enumeration Using CPUID Leaf 1 and Leaf 4",
        "CacheLevel=0",          "ThreadsPerCacheCnt=2",
        "MaxAIDPerPhCPUCnt=4",   "CacheLevel=1",
        "ThreadsPerCacheCnt=16", "MaxAIDPerPhCPUCnt=4",
        "* 0.HTTEnabled=1",      "* 1.FCoreCount=4",
        "* 2.FSocketCount=0",    "* 3.FSocketCount=2",
        "* 4.FSocketCount=1",    "Detecting CPU#1/7...",
    };
    EXPECT_EQ(lines.mid(start, expected.size()), expected);
    // The last cache subleaf is index 1, and it is the level-3 entry built with 16 threads.
    EXPECT_EQ(info.Processor(0)->LastCacheIndex(), 1);
    EXPECT_EQ(info.Processor(0)->ThreadsPerCache(1), 16);
}

TEST(DetectTest, AmdLogLines) {
    FakeMachine machine;
    Use(machine, 1,
        {.vendor = "AuthenticAMD",
         .signature = 0x100F42,
         .logical = 4,
         .htt = true,
         .addressSizesEcx = 0x3003});
    // The temporary TCPUInfo lives only until the end of this statement, so the lines are taken
    // from it before it is destroyed.
    const QStringList lines = LogLines(TCPUInfo(machine.Services()));
    // Both fields of ECX 3003h hold 3; the log reports a core-ID width of 3 and four cores.
    EXPECT_TRUE(lines.contains("System Topology Enumeration Using CPUID Ext Leaf $80000008"));
    EXPECT_TRUE(lines.contains("ApicIdCoreIdSize=3"));
    EXPECT_TRUE(lines.contains("NumberOfCPUCores=4"));
}

// With maxStd 1 and maxExt 80000004h no topology leaves exist, so the whole log is only the thread
// counts and one short block per processor. "Maximum 8xCPUID Leafs=4" prints the extended maximum
// without its 80000000h base.
TEST(DetectTest, TwoProcessorLog) {
    FakeMachine machine;
    Use(machine, 2, {.maxStd = 1, .maxExt = 0x80000004u});
    machine.processorClock.available = false;
    const TCPUInfo info(machine.Services());
    const QStringList expected = {
        "MaxOSThreads=2",          "ApplThreadCnt=2",         "Detecting CPU#0/1...",
        "CPUIDSupport=1",          "Maximum 1xCPUID Leafs=1", "Maximum 8xCPUID Leafs=4",
        "APICID=0x00000000",       "Detecting CPU#1/1...",    "CPUIDSupport=1",
        "Maximum 1xCPUID Leafs=1", "Maximum 8xCPUID Leafs=4", "APICID=0x00000001",
        "Detection completed.",
    };
    EXPECT_EQ(LogLines(info), expected);
}

// In each case processor 1 of three fails in a different way: pinning to mask 2 is refused, leaf 0
// reports a maximum of 0, or the maximum standard leaf is 3.
TEST(DetectTest, ProcessorsThatFailKeepTheirPlace) {
    struct Case {
        const char* name;
        std::function<void(FakeMachine&)> arrange;
        const char* logLine;
    };
    const Case cases[] = {
        {"pinning refused", [](FakeMachine& m) { m.cpuid.refusedMasks[2] = EPERM; },
         "Error setting process affinity mask: 1"},
        {"leaf 0 reports 0",
         [](FakeMachine& m) { m.cpuid.processors[1] = Build({.maxStd = 0}, 1); },
         "Maximum reported value of supported CPUID leaf in 0"},
        {"BIOS limit of the standard leaves",
         [](FakeMachine& m) {
             m.cpuid.processors[1] = Build({.maxStd = 3, .logical = 2, .htt = true}, 1);
         },
         "IA32_MISC_ENABLES[bit 22] set to 1 by BIOS or other means"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        Use(machine, 3, {});
        c.arrange(machine);
        const TCPUInfo info(machine.Services());
        ASSERT_EQ(info.ProcessorCount(), 3);
        // A failed processor keeps its place in the list. It has no features and a zero affinity
        // mask, and its error text is the same line that was logged.
        const TProcessorItem* failed = info.Processor(1);
        EXPECT_EQ(failed->DetectionError(), c.logLine);
        EXPECT_EQ(failed->Features(), nullptr);
        EXPECT_EQ(failed->AffinityMask(), 0u);
        EXPECT_EQ(info.Processor(2)->AffinityMask(), 4u);  // detection went on
        const QStringList lines = LogLines(info);
        // The error is the last log line before the next processor's heading.
        EXPECT_EQ(lines.at(lines.indexOf("Detecting CPU#2/2...") - 1), c.logLine);
        EXPECT_EQ(lines.last(), "Detection completed.");
        EXPECT_EQ(machine.cpuid.unpinCount, 1);
    }
}

// Without the CPUID instruction the records still exist but stay empty, and TjMax takes the
// default 70. The machine-wide counts fall back to one core, one socket and two cache threads.
TEST(DetectTest, NoCpuidInstruction) {
    FakeMachine machine;
    Use(machine, 2, {});
    machine.cpuid.supported = false;
    const TCPUInfo info(machine.Services());
    ASSERT_EQ(info.ProcessorCount(), 2);
    for (const auto& record : info.Processors()) {
        EXPECT_EQ(record->Features(), nullptr);
        EXPECT_EQ(record->AffinityMask(), 0u);
        EXPECT_TRUE(record->DetectionError().isEmpty());
        EXPECT_TRUE(record->VendorId().isEmpty());
        EXPECT_EQ(record->TjMax(), 70.0);
        EXPECT_FALSE(record->HyperThreadingEnabled());
        EXPECT_FALSE(record->TurboBoost());
        EXPECT_TRUE(record->FeatureSummary().isEmpty());
    }
    EXPECT_EQ(LogLines(info).count("CPUIDSupport=0"), 2);
    // Nothing is pinned, since pinning happens only for processors that can be read with CPUID.
    EXPECT_TRUE(machine.cpuid.pinned.empty());
    EXPECT_EQ(info.CoreCount(), 1);
    EXPECT_EQ(info.SocketCount(), 1);
    EXPECT_EQ(info.MaxCacheThreads(), 2);
}

// When the affinity masks cannot be read, the thread count comes from the configured count of 3,
// and the system mask is reported as 1.
TEST(DetectTest, UnreadableAffinityMasks) {
    FakeMachine machine;
    Use(machine, 3, {});
    machine.processors.readable = false;
    machine.processors.configured = 3;
    const TCPUInfo info(machine.Services());
    EXPECT_EQ(info.ApplThreadCnt(), 3);
    EXPECT_EQ(info.SystemAffinityMask(), 1u);
    EXPECT_EQ(info.ProcessorCount(), 3);
}

TEST(DetectTest, IdentityOfARecord) {
    FakeMachine machine;
    CpuidRecord r = Build({.maxStd = 3, .signature = 0x000106A4}, 0);
    r.Set(3, 0, {0, 0, 0x89ABCDEF, 0x01234567});
    r.Set(0x80000002u, 0, {0x756E6547, 0x20656E69, 0x65746E49, 0x2952286C});
    r.Set(0x80000003u, 0, {0x55504320, 0x20202020, 0x20202020, 0x20202020});
    r.Set(0x80000004u, 0, {0x30303020, 0x20402020, 0x30322E33, 0x007A4847});
    machine.cpuid.processors = {r};
    // Setting both masks to 1 leaves exactly one processor.
    machine.processors.process = machine.processors.system = 1;
    const TCPUInfo info(machine.Services());
    const TProcessorItem& p = *info.Processor(0);
    EXPECT_EQ(p.VendorId(), "GenuineIntel");
    EXPECT_EQ(p.Signature(), 0x106A4u);
    // 0x106A4 splits into stepping 4, model A, family 6 and extended model 1. FullModel is (1 <<
    // 4) | A = 0x1A, and FullFamily stays 6.
    EXPECT_EQ(p.Family(), 6);
    EXPECT_EQ(p.Model(), 0xA);
    EXPECT_EQ(p.ExtModel(), 1);
    EXPECT_EQ(p.Stepping(), 4);
    EXPECT_EQ(p.FullModel(), 0x1A);
    EXPECT_EQ(p.FullFamily(), 6);
    // "Chunks 8" is the 0x0800 that Leaf1Ebx puts into bits 8..15; "Count 0" is the default
    // logical count.
    EXPECT_EQ(p.IdentText(), "Family 6 Model A Stepping 4 Chunks 8 Count 0");
    // The serial is the signature as two four-digit groups, followed by leaf 3 EDX and then ECX.
    EXPECT_EQ(p.SerialNumber(), "0001-06A4-0123-4567-89AB-CDEF");
    EXPECT_EQ(p.BrandString().size(), 47);  // the final NUL dropped
    EXPECT_EQ(p.BrandString().simplified(), "Genuine Intel(R) CPU 000 @ 3.20GHz");
    EXPECT_EQ(p.TjMax(), 85.0);
}

TEST(MeasureSpeedTest, CyclesAcrossAWrapOfTheLowHalf) {
    FakeMachine machine;
    Use(machine, 1, {});
    // Only 0x1000 cycles remain before the low 32 bits wrap, so the count must combine both halves
    // to come out at 3000 MHz.
    machine.processorClock.tscBase = 0x1FFFFF000ull;  // the low half wraps during the measure
    const TCPUInfo info(machine.Services());
    EXPECT_EQ(info.Processor(0)->SpeedMHz(), 3000);
}

TEST(MeasureSpeedTest, RoundsHalvesToEven) {
    // 12 µs elapse (clock step 1200 ns: start, 9 loop readings, end).
    struct Case {
        std::uint64_t kilohertz;
        int expected;
    };
    // Over 12 µs the results are 2500.5, 2501.5 and 2500.6 MHz; these round to 2500 and 2502 (the
    // even neighbour) and to 2501.
    for (const Case c : {Case{2500500, 2500}, Case{2501500, 2502}, Case{2500600, 2501}}) {
        FakeMachine machine;
        Use(machine, 1, {});
        machine.clock.step = 1200;
        machine.processorClock.kilohertz = c.kilohertz;
        const TCPUInfo info(machine.Services());
        EXPECT_EQ(info.Processor(0)->SpeedMHz(), c.expected) << c.kilohertz;
    }
}

// Starting from priority 3, the first request of -20 is below the allowed -10, so -5 is asked
// next, and 3 is restored at the end.
TEST(MeasureSpeedTest, PriorityRaisedAndRestoredOnEveryPath) {
    FakeMachine machine;
    Use(machine, 1, {});
    machine.scheduler.current = 3;
    machine.scheduler.lowestAllowed = -10;  // time-critical refused
    TCPUInfo info(machine.Services());
    EXPECT_EQ(machine.scheduler.requested, (std::vector<int>{-20, -5, 3}));
    EXPECT_EQ(machine.scheduler.current, 3);

    machine.scheduler.requested.clear();
    // The clock now throws a few readings into the next measurement. The same three requests must
    // still occur, and the speed is left at 0.
    machine.clock.failAfter = machine.clock.readings + 3;
    EXPECT_THROW(info.Processor(0)->MeasureSpeed(), std::runtime_error);
    EXPECT_EQ(machine.scheduler.requested, (std::vector<int>{-20, -5, 3}));
    EXPECT_EQ(machine.scheduler.current, 3);
    EXPECT_EQ(info.Processor(0)->SpeedMHz(), 0);
}

TEST(MeasureSpeedTest, WithoutCounterTheRecordedClock) {
    FakeMachine machine;
    Use(machine, 2, {});
    machine.processorClock.available = false;
    machine.processorClock.recorded = {{0, 2933}, {1, 2800}};
    TCPUInfo info(machine.Services());
    // During detection the record is not in the list yet, so processor 0's value is asked.
    EXPECT_EQ(machine.processorClock.recordedAsked, (std::vector<int>{0, 0}));
    EXPECT_EQ(info.Processor(1)->SpeedMHz(), 2933);
    info.Processor(1)->MeasureSpeed();
    EXPECT_EQ(info.Processor(1)->SpeedMHz(), 2800);
    // Without the counter no measurement runs, so the priority is never changed.
    EXPECT_TRUE(machine.scheduler.requested.empty());
}

}  // namespace
}  // namespace kalvo::cpu
