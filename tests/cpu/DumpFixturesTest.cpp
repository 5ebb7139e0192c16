// Every recorded dump of the test data decodes to what the dump itself states: the vendor and
// brand of its header, its revision as the signature, and one record per logical processor
// with the APIC ID of its "All CPUs" list.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <fstream>
#include <map>
#include <sstream>

#include "cpu/CpuIdentity.h"
#include "cpu/CpuidDump.h"
#include "cpu/TCPUFeatures.h"
#include "tests/cpu/CpuidTestSupport.h"

namespace kalvo::cpu {
namespace {

struct DumpFacts {
    const char* file;
    const char* vendor;
    std::uint32_t signature;
    const char* brand;  // "CPUID CPU Name" of the header
    int processors;     // CPUID sections (blocks for the bare file)
    int statedMHz;      // "CPU Type" clock
};

// The values as the headers state them; the bare Griffin file has no header, so its vendor is
// the folder it came from and its brand the text its registers hold.
const DumpFacts kDumps[] = {
    {"intel_core2_conroe_6f6.txt", "GenuineIntel", 0x6F6, "Intel(R) Core(TM)2 CPU X6800 @ 2.93GHz",
     2, 2933},
    {"intel_core2_conroe_6fb.txt", "GenuineIntel", 0x6FB,
     "Intel(R) Core(TM)2 Duo CPU E6750 @ 2.66GHz", 2, 2666},
    {"intel_core2_kentsfield_6f7.txt", "GenuineIntel", 0x6F7,
     "Intel(R) Core(TM)2 Quad CPU @ 2.66GHz", 4, 2666},
    {"intel_penryn_yorkfield_10676.txt", "GenuineIntel", 0x10676,
     "Intel(R) Core(TM)2 Extreme CPU X9650 @ 3.00GHz", 4, 3000},
    {"intel_nehalem_bloomfield_106a4.txt", "GenuineIntel", 0x106A4,
     "Genuine Intel(R) CPU 000 @ 3.20GHz", 8, 3333},
    {"intel_atom_diamondville_106c2.txt", "GenuineIntel", 0x106C2,
     "Intel(R) Atom(TM) CPU 330 @ 1.60GHz", 4, 1600},
    {"intel_p4_prescott_f43.txt", "GenuineIntel", 0xF43, "Intel(R) Pentium(R) 4 CPU 3.20GHz", 2,
     3200},
    {"intel_alderlake_90672.txt", "GenuineIntel", 0x90672, "12th Gen Intel(R) Core(TM) i9-12900K",
     24, 3200},
    {"amd_k8_manchester_20fb1.txt", "AuthenticAMD", 0x20FB1,
     "AMD Athlon(tm) 64 X2 Dual Core Processor 3800+", 2, 2000},
    {"amd_k8_brisbane_60fb1.txt", "AuthenticAMD", 0x60FB1,
     "AMD Athlon(tm) 64 X2 Dual Core Processor 4000+", 2, 2100},
    {"amd_k10_deneb_100f42.txt", "AuthenticAMD", 0x100F42, "AMD Phenom(tm) II X4 940 Processor", 4,
     3000},
    {"amd_k11_griffin_200f31.txt", "AuthenticAMD", 0x200F31,
     "AMD Turion(tm) X2 Ultra Dual-Core Mobile ZM-82", 2, 0},
    {"amd_zen2_matisse_870f10.txt", "AuthenticAMD", 0x870F10, "AMD Ryzen 5 3600X 6-Core Processor",
     12, 3800},
    {"amd_zen3_vermeer_a20f12.txt", "AuthenticAMD", 0xA20F12, "AMD Ryzen 7 5800X 8-Core Processor",
     16, 3800},
    {"via_nano_quadcore_6fc.txt", "CentaurHauls", 0x6FC, "VIA QuadCore L4700 @ 1.2+ GHz", 4, 1466},
};

// The header collapses the blanks that pad the brand registers.
QString Simplified(const QString& brand) {
    return DisplayName(brand).simplified();
}

// "CPU   n: APICID   a / ..." lines of the dump's "All CPUs" section, if it has one.
std::map<int, std::uint32_t> AllCpusList(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    static const QRegularExpression line(QStringLiteral("^CPU +(\\d+): APICID +(\\d+) /"),
                                         QRegularExpression::MultilineOption);
    std::map<int, std::uint32_t> apicIds;
    auto it = line.globalMatch(QString::fromStdString(text.str()));
    while (it.hasNext()) {
        const auto match = it.next();
        apicIds[match.captured(1).toInt()] = match.captured(2).toUInt();
    }
    return apicIds;
}

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DumpFacts& c, std::ostream* os) {
    *os << c.file;
}

class DumpFixture : public ::testing::TestWithParam<DumpFacts> {};

TEST_P(DumpFixture, DecodesToWhatTheDumpStates) {
    const DumpFacts& facts = GetParam();
    const std::string path = test::DumpPath(facts.file);
    const CpuidDump dump = LoadCpuidDump(path);

    ASSERT_EQ(static_cast<int>(dump.processors.size()), facts.processors);
    EXPECT_EQ(dump.statedMHz, facts.statedMHz);
    const bool hasHeader = dump.revision.has_value();
    if (hasHeader) {
        EXPECT_EQ(dump.vendorId, facts.vendor);
        EXPECT_EQ(*dump.revision, facts.signature);
        EXPECT_EQ(dump.brand, facts.brand);
    }
    const std::map<int, std::uint32_t> apicIds = AllCpusList(path);
    if (!apicIds.empty()) {
        EXPECT_EQ(static_cast<int>(apicIds.size()), facts.processors);
    }
    for (int i = 0; i < facts.processors; ++i) {
        const CpuidRecord& regs = dump.processors[i].cpuid;
        SCOPED_TRACE("Logical CPU #" + std::to_string(i));
        EXPECT_EQ(VendorIdText(regs), facts.vendor);
        const TCPUFeatures features(regs);
        EXPECT_EQ(features.Signature(), facts.signature);
        EXPECT_EQ(Simplified(BrandStringText(regs)), facts.brand);
        if (!apicIds.empty()) {
            EXPECT_EQ(ExtractBits(regs.Leaf(1).ebx, 24, 31, true), apicIds.at(i));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllDumps, DumpFixture, ::testing::ValuesIn(kDumps),
                         [](const ::testing::TestParamInfo<DumpFacts>& param) {
                             std::string name = param.param.file;
                             name = name.substr(0, name.find('.'));
                             return name;
                         });

TEST(DumpFixtureDetails, SubleafConventions) {
    struct Case {
        const char* file;
        std::uint32_t leaf;
        std::uint32_t subleaf;
        bool present;
        std::uint32_t eax;  // checked when present
    };
    const Case cases[] = {
        // "[SL nn]" suffixes.
        {"intel_core2_conroe_6f6.txt", 4, 2, true, 0x04004143},
        {"intel_core2_conroe_6f6.txt", 4, 3, false, 0},
        {"intel_alderlake_90672.txt", 0xD, 0xF, true, 0x00000328},
        {"intel_alderlake_90672.txt", 0xD, 0x3, false, 0},  // subleaf numbers skip
        {"intel_alderlake_90672.txt", 7, 1, true, 0x00400810},
        {"amd_zen2_matisse_870f10.txt", 0x8000001D, 3, true, 0},
        // Repeated lines: the position in the run is the subleaf.
        {"intel_nehalem_bloomfield_106a4.txt", 4, 3, true, 0x1C03C163},
        {"intel_nehalem_bloomfield_106a4.txt", 0xB, 1, true, 0x00000004},
        {"intel_p4_prescott_f43.txt", 4, 1, true, 0},
        {"intel_p4_prescott_f43.txt", 4, 2, false, 0},
        {"intel_core2_conroe_6fb.txt", 4, 0, true, 0x04000121},
        {"intel_core2_conroe_6fb.txt", 4, 1, false, 0},
        // AMD prints no leaf 4.
        {"amd_k10_deneb_100f42.txt", 4, 0, false, 0},
    };
    for (const Case& c : cases) {
        const CpuidDump dump = LoadCpuidDump(test::DumpPath(c.file));
        const CpuidRecord& regs = dump.processors[0].cpuid;
        EXPECT_EQ(regs.Has(c.leaf, c.subleaf), c.present)
            << c.file << " " << std::hex << c.leaf << "/" << c.subleaf;
        if (c.present && c.eax != 0) {
            EXPECT_EQ(regs.Leaf(c.leaf, c.subleaf).eax, c.eax) << c.file;
        }
    }
}

TEST(DumpFixtureDetails, MsrSections) {
    const CpuidDump bloomfield =
        LoadCpuidDump(test::DumpPath("intel_nehalem_bloomfield_106a4.txt"));
    // One section for the whole machine stands for every processor.
    for (const int cpu : {0, 7}) {
        const MsrValues* msrs = bloomfield.MsrsOf(cpu);
        ASSERT_NE(msrs, nullptr);
        EXPECT_EQ(msrs->at(0x1A2), 0x0000000000641400u);
        EXPECT_EQ(msrs->at(0x19C), 0x0000000088340000u);
    }

    const CpuidDump conroe = LoadCpuidDump(test::DumpPath("intel_core2_conroe_6f6.txt"));
    EXPECT_EQ(conroe.MsrsOf(1)->at(0x19C), 0x882C0000u);
    EXPECT_EQ(conroe.MsrsOf(0)->at(0xE7), 0x000001936E832D16u);  // the last of three lines

    // Per-processor sections; the final reading of each.
    const std::uint32_t alderLake19C[] = {0x8848, 0x8844, 0x8849, 0x8849, 0x8849, 0x8849,
                                          0x884B, 0x884B, 0x884A, 0x884A, 0x8849, 0x8849,
                                          0x8848, 0x8847, 0x884A, 0x884A, 0x8849, 0x8849,
                                          0x8849, 0x884A, 0x884A, 0x884A, 0x884A, 0x884A};
    const CpuidDump alderLake = LoadCpuidDump(test::DumpPath("intel_alderlake_90672.txt"));
    for (int cpu = 0; cpu < 24; ++cpu) {
        const MsrValues* msrs = alderLake.MsrsOf(cpu);
        ASSERT_NE(msrs, nullptr);
        EXPECT_EQ(msrs->at(0x19C), std::uint64_t{alderLake19C[cpu]} << 16) << cpu;
        EXPECT_EQ(msrs->at(0x1A2), 0x641400u) << cpu;
    }
    EXPECT_FALSE(alderLake.MsrsOf(0)->at(0x49).has_value());  // "< FAILED >"

    const CpuidDump k8 = LoadCpuidDump(test::DumpPath("amd_k8_brisbane_60fb1.txt"));
    EXPECT_EQ(k8.MsrsOf(0)->count(0x19C), 0u);
    const CpuidDump griffin = LoadCpuidDump(test::DumpPath("amd_k11_griffin_200f31.txt"));
    EXPECT_EQ(griffin.MsrsOf(0), nullptr);
    EXPECT_FALSE(griffin.hasMsrSection);
}

}  // namespace
}  // namespace kalvo::cpu
