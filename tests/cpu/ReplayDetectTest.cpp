// Whole detections over the recorded dumps, and over this machine.

#include <cpuid.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <bit>
#include <set>

#include "cpu/HostMachine.h"
#include "cpu/ReplayMachine.h"
#include "cpu/TCPUInfo.h"
#include "tests/cpu/CpuidTestSupport.h"

namespace kalvo::cpu {
namespace {

// One parameter case: a dump file and the counts and hyper-threading state that detection must
// report for it.
struct DetectedDump {
    const char* file;
    int threads, cores, sockets, maxPhysicalCores, maxCacheThreads;
    bool hyperThreading;
};

// What the counting rules make of each dump's processor 0 (leaf 4 on Intel, leaf 80000008h on
// AMD, leaf 1 alone otherwise).
const DetectedDump kDetected[] = {
    {"intel_core2_conroe_6f6.txt", 2, 2, 1, 2, 2, false},
    {"intel_core2_conroe_6fb.txt", 2, 2, 1, 2, 2, false},
    {"intel_core2_kentsfield_6f7.txt", 4, 4, 1, 4, 4, false},
    {"intel_penryn_yorkfield_10676.txt", 4, 4, 1, 4, 4, false},
    {"intel_nehalem_bloomfield_106a4.txt", 8, 4, 1, 8, 16, true},
    {"intel_atom_diamondville_106c2.txt", 4, 2, 1, 2, 4, true},
    {"intel_p4_prescott_f43.txt", 2, 1, 1, 1, 2, true},
    {"intel_alderlake_90672.txt", 24, 12, 1, 64, 128, true},
    {"amd_k8_manchester_20fb1.txt", 2, 2, 1, 2, 2, false},
    {"amd_k8_brisbane_60fb1.txt", 2, 2, 1, 2, 2, false},
    {"amd_k10_deneb_100f42.txt", 4, 4, 1, 4, 4, false},
    {"amd_k11_griffin_200f31.txt", 2, 2, 1, 2, 2, false},
    {"amd_zen2_matisse_870f10.txt", 12, 12, 1, 128, 128, false},
    {"amd_zen3_vermeer_a20f12.txt", 16, 16, 1, 16, 16, false},
    {"via_nano_quadcore_6fc.txt", 4, 8, 1, 8, 8, false},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DetectedDump& c, std::ostream* os) {
    *os << c.file;
}

// Parameterised over kDetected, so each dump runs as its own test.
class ReplayDetect : public ::testing::TestWithParam<DetectedDump> {};

TEST_P(ReplayDetect, EveryProcessorOfTheDumpGetsARecord) {
    const DetectedDump& expected = GetParam();
    ReplayMachine machine(LoadCpuidDump(test::DumpPath(expected.file)));
    const CpuidDump& dump = machine.Dump();
    const TCPUInfo info(machine.Services());

    // Replay exposes every processor of the dump to the operating system, so both thread counts
    // equal the dump's processor count.
    EXPECT_EQ(info.MaxOSThreads(), expected.threads);
    EXPECT_EQ(info.ApplThreadCnt(), expected.threads);
    ASSERT_EQ(info.ProcessorCount(), expected.threads);
    EXPECT_EQ(info.CoreCount(), expected.cores);
    EXPECT_EQ(info.SocketCount(), expected.sockets);
    EXPECT_EQ(info.MaxPhysicalCores(), expected.maxPhysicalCores);
    EXPECT_EQ(info.MaxCacheThreads(), expected.maxCacheThreads);
    for (int i = 0; i < expected.threads; ++i) {
        SCOPED_TRACE("CPU " + std::to_string(i));
        const TProcessorItem& p = *info.Processor(i);
        const CpuidRecord& regs = dump.processors[i].cpuid;
        EXPECT_TRUE(p.DetectionError().isEmpty()) << p.DetectionError().toStdString();
        ASSERT_NE(p.Features(), nullptr);
        // Record i is pinned to processor i alone, for example mask 4 for i = 2.
        EXPECT_EQ(p.AffinityMask(), 1u << i);
        EXPECT_EQ(p.Signature(), regs.Leaf(1).eax);
        // The initial APIC id sits in bits 24 to 31 of leaf 1 EBX.
        EXPECT_EQ(p.ApicId(), regs.Leaf(1).ebx >> 24);
        EXPECT_EQ(p.SpeedMHz(), dump.statedMHz);
        EXPECT_EQ(p.HyperThreadingEnabled(), expected.hyperThreading);
        // Dumps without a vendor id skip these checks. The brand is compared after collapsing
        // whitespace and dropping NUL padding.
        if (!dump.vendorId.isEmpty()) {
            EXPECT_EQ(p.VendorId(), dump.vendorId);
            EXPECT_EQ(p.BrandString().simplified().remove(QChar(0)), dump.brand);
        }
    }
}

// Test names are the file name up to its first dot, for example intel_core2_conroe_6f6.
INSTANTIATE_TEST_SUITE_P(AllDumps, ReplayDetect, ::testing::ValuesIn(kDetected),
                         [](const ::testing::TestParamInfo<DetectedDump>& param) {
                             const std::string name = param.param.file;
                             return name.substr(0, name.find('.'));
                         });

// Affinity set of the calling thread as a bit mask. Only processors 0 to 31 are kept, to match the
// 32-bit affinity masks of the records.
std::uint32_t ThreadMask() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof(set), &set);
    std::uint32_t mask = 0;
    for (int cpu = 0; cpu < 32; ++cpu) {
        mask |= CPU_ISSET(cpu, &set) ? 1u << cpu : 0u;
    }
    return mask;
}

// Runs detection on the real host with no hardware-access library. It checks that detection
// restores the calling thread's affinity set.
TEST(HostDetect, EveryLogicalProcessorGetsARecord) {
    NoHardwareAccess hardware;
    HostMachine machine(hardware);
    cpu_set_t before;
    pthread_getaffinity_np(pthread_self(), sizeof(before), &before);

    const TCPUInfo info(machine.Services());

    cpu_set_t after;
    pthread_getaffinity_np(pthread_self(), sizeof(after), &after);
    EXPECT_TRUE(CPU_EQUAL(&before, &after)) << "the detecting thread was not given back its set";

    const int threads = std::popcount(ThreadMask());
    EXPECT_EQ(info.ApplThreadCnt(), threads);
    ASSERT_EQ(info.ProcessorCount(), threads);
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Leaf 1 is read on the current processor, and every record is expected to report the same
    // signature.
    __get_cpuid(1, &eax, &ebx, &ecx, &edx);
    std::set<std::uint32_t> apicIds;
    for (int i = 0; i < threads; ++i) {
        const TProcessorItem& p = *info.Processor(i);
        SCOPED_TRACE("CPU " + std::to_string(i));
        EXPECT_TRUE(p.DetectionError().isEmpty()) << p.DetectionError().toStdString();
        ASSERT_NE(p.Features(), nullptr);
        EXPECT_EQ(p.AffinityMask(), 1u << i);
        EXPECT_EQ(p.VendorId().size(), 12);
        EXPECT_EQ(p.Signature(), eax);
        EXPECT_GT(p.SpeedMHz(), 0);
        EXPECT_GE(p.Temperature(), 0.0);
        apicIds.insert(p.ApicId());
    }
    // Distinct APIC ids show that each record was read while pinned to its own processor.
    EXPECT_EQ(static_cast<int>(apicIds.size()), threads) << "each record read its own processor";
    EXPECT_GE(info.CoreCount(), 1);
    EXPECT_GE(info.SocketCount(), 1);
    EXPECT_GE(info.MaxPhysicalCores(), 1);
    EXPECT_GE(info.MaxCacheThreads(), 1);
    EXPECT_TRUE(info.Log().endsWith("Detection completed."));
}

}  // namespace
}  // namespace kalvo::cpu
