// The Processor page's texts for a record: identification in hexadecimal, the flags and their
// labels, the feature rows and the machine-wide counts.

#include <gtest/gtest.h>

#include "cpu/ProcessorPage.h"
#include "cpu/ReplayMachine.h"
#include "tests/cpu/CpuidTestSupport.h"
#include "tests/cpu/FakeMachine.h"

namespace kalvo::cpu {
namespace {

using test::FakeMachine;
using test::Leaf1Ebx;
using test::VendorLeaf;

// Builds a single-processor machine. Leaf 0 reports a maximum standard leaf of 1 and the vendor,
// leaf 1 carries the signature and the given ECX/EDX feature words, and leaf 80000000h reports a
// maximum extended leaf of 80000001h. It then builds the page of record 0 from a full detection.
ProcessorPage PageOf(FakeMachine& m, const char* vendor, std::uint32_t signature,
                     std::uint32_t stdEcx = 0, std::uint32_t stdEdx = 0) {
    m.SetProcessors(1, [&](int) {
        return test::MakeRecord({{0, 0, VendorLeaf(1, vendor)},
                                 {1, 0, {signature, Leaf1Ebx(1), stdEcx, stdEdx}},
                                 {0x80000000u, 0, {0x80000001u, 0, 0, 0}}});
    });
    const TCPUInfo info(m.Services());
    return BuildProcessorPage(info, 0);
}

TEST(ProcessorPageTest, IdentificationInHexadecimal) {
    struct Case {
        const char* vendor;
        std::uint32_t signature;
        const char *family, *extFamily, *model, *extModel, *stepping;
    };
    // Signature 0x10676 splits into stepping 6, model 7, family 6, extended model 1 and extended
    // family 0. The shown model joins extended model and model into 17. For 0x100F42 the shown
    // family is F plus extended family 1, which gives 10.
    const Case cases[] = {
        {"GenuineIntel", 0x10676, "6", "0", "17", "1", "6"},
        {"AuthenticAMD", 0x60FB1, "F", "0", "6B", "6", "1"},
        {"AuthenticAMD", 0x100F42, "10", "1", "4", "0", "2"},
        {"GenuineIntel", 0x90672, "6", "0", "97", "9", "2"},
    };
    for (const Case& c : cases) {
        FakeMachine m;
        const ProcessorPage page = PageOf(m, c.vendor, c.signature);
        // Streaming the signature in hex names the failing case in the test output.
        EXPECT_EQ(page.family, c.family) << std::hex << c.signature;
        EXPECT_EQ(page.extFamily, c.extFamily) << std::hex << c.signature;
        EXPECT_EQ(page.model, c.model) << std::hex << c.signature;
        EXPECT_EQ(page.extModel, c.extModel) << std::hex << c.signature;
        EXPECT_EQ(page.stepping, c.stepping) << std::hex << c.signature;
    }
}

TEST(ProcessorPageTest, LabelsAndPictureByVendor) {
    struct Case {
        const char* vendor;
        const char* turboLabel;
        bool turboEnabled, hyperThreadingEnabled;
        int picture;
    };
    // Intel gets the Turbo Boost label, both labels enabled and picture 0. AMD gets the Turbo Core
    // label and a disabled Hyper-Threading label. Any other vendor keeps the Intel wording with
    // both labels disabled and picture -1.
    const Case cases[] = {
        {"GenuineIntel", "Turbo Boost:", true, true, 0},
        {"AuthenticAMD", "Turbo Core:", true, false, 1},
        {"CentaurHauls", "Turbo Boost:", false, false, -1},
    };
    for (const Case& c : cases) {
        FakeMachine m;
        // No feature bits are passed, so turbo and hyper-threading both read No for every vendor.
        const ProcessorPage page = PageOf(m, c.vendor, 0x6FC);
        EXPECT_EQ(page.turboLabel, c.turboLabel) << c.vendor;
        EXPECT_EQ(page.turboLabelEnabled, c.turboEnabled) << c.vendor;
        EXPECT_EQ(page.hyperThreadingLabelEnabled, c.hyperThreadingEnabled) << c.vendor;
        EXPECT_EQ(page.vendorPicture, c.picture) << c.vendor;
        EXPECT_EQ(page.turbo, "No") << c.vendor;
        EXPECT_EQ(page.hyperThreading, "No") << c.vendor;  // filled even where greyed
        EXPECT_EQ(page.vendor, c.vendor);
    }
}

TEST(ProcessorPageTest, FeatureRowsAndTheirCount) {
    FakeMachine m;
    // 25 present features: EDX bits 0..9, 11..19 and 21..26; bits 10 and 20 are reserved
    // and set too, but make no rows.
    const ProcessorPage page = PageOf(m, "GenuineIntel", 0x6F6, /*stdEcx=*/0, 0x07FFFFFF);
    // One row exists for every described bit whether or not it is set: index 30 is ECX bit 0, even
    // though ECX is 0 here. featureCount counts only the set bits: 27 bits in 0x07FFFFFF, less
    // reserved bits 10 and 20, gives 25.
    ASSERT_EQ(page.features.size(), 53u);  // 30 + 23 described bits, no reserved ones
    EXPECT_EQ(page.features.front().caption, "Floating-point unit on-Chip");
    EXPECT_EQ(page.features.back().caption, "OS-Enabled Extended State Management");
    for (const FeatureRow& row : page.features) {
        EXPECT_NE(row.caption, "Reserved");
    }
    EXPECT_EQ(page.featureCount, "25");
    EXPECT_EQ(page.features[30].caption, "Streaming SIMD Extensions 3");
    EXPECT_EQ(page.features[30].description,
              "The processor supports the Streaming SIMD Extensions 3 instructions.");
}

TEST(ProcessorPageTest, RecordWithoutCpuidAndMissingRecord) {
    FakeMachine m;
    // Two records with empty CPUID data and CPUID reported as unsupported. The page of record 1
    // still gets the machine-wide thread count of 2.
    m.SetProcessors(2, [](int) { return CpuidRecord(); });
    m.cpuid.supported = false;
    const TCPUInfo info(m.Services());
    const ProcessorPage page = BuildProcessorPage(info, 1);
    EXPECT_TRUE(page.mnemonic.isEmpty());
    EXPECT_EQ(page.turbo, "No");
    EXPECT_EQ(page.hyperThreading, "No");
    EXPECT_TRUE(page.features.empty());
    EXPECT_EQ(page.featureCount, "0");
    EXPECT_EQ(page.vendorPicture, -1);
    EXPECT_FALSE(page.turboLabelEnabled);
    EXPECT_FALSE(page.hyperThreadingLabelEnabled);
    EXPECT_EQ(page.threads, "2");

    // An index past the last record leaves the per-record texts empty but still fills the
    // machine-wide count and the status text.
    const ProcessorPage none = BuildProcessorPage(info, 5);
    EXPECT_TRUE(none.name.isEmpty());
    EXPECT_EQ(none.threads, "2");
    EXPECT_EQ(none.statusText, "Threads: 2");
}

TEST(ProcessorPageTest, FailedDetectionShowsItsReason) {
    FakeMachine m;
    // Leaf 0 reports a maximum leaf of 0, so detection stops, and the page name shows the failure
    // reason.
    m.SetProcessors(1, [](int) {
        return test::MakeRecord({{0, 0, VendorLeaf(0, "GenuineIntel")}});
    });
    const TCPUInfo info(m.Services());
    EXPECT_EQ(BuildProcessorPage(info, 0).name,
              "(detection failed: Maximum reported value of supported CPUID leaf in 0)");
}

TEST(ProcessorPageTest, ThermalRoundsHalvesToEven) {
    struct Case {
        double celsius;
        const char* shown;
    };
    // A half goes to the even neighbour: 48.5 becomes 48 and 49.5 becomes 50. The sensor reading
    // of processor 0 is what feeds the Thermal text here.
    for (const Case c : {Case{48.5, "48"}, Case{49.5, "50"}, Case{41.25, "41"}, Case{0, "0"}}) {
        FakeMachine m;
        m.sensors.readings[0] = {c.celsius, 0};
        EXPECT_EQ(PageOf(m, "GenuineIntel", 0x6F6).thermal, c.shown) << c.celsius;
    }
}

TEST(ProcessorPageTest, FieldsOfARecordedProcessorInPageOrder) {
    ReplayMachine machine(LoadCpuidDump(test::DumpPath("intel_nehalem_bloomfield_106a4.txt")));
    const TCPUInfo info(machine.Services());
    // The pairs are in the order that Fields() returns them. The identifier keeps the brand
    // string's inner runs of spaces.
    const std::vector<std::pair<QString, QString>> expected = {
        {"Identifier:", "Genuine Intel(R) CPU             000  @ 3.20GHz"},
        {"Family:", "6"},
        {"Model:", "1A"},
        {"Stepping:", "4"},
        {"Ext Family:", "0"},
        {"Ext Model:", "1"},
        {"Thermal:", "48"},
        {"Mnemonic:", "VM-EX PAE SSE-1234142 SSSE3 MMX TM-12 EM64T EST XN"},
        {"~MHz:", "3333"},
        {"Turbo Boost:", "Yes"},
        {"Hyper-Threading:", "Yes"},
        {"Sockets:", "1"},
        {"Cores:", "4"},
        {"Threads:", "8"},
        {"Max Physical Cores:", "8"},
        {"Max Cache Threads:", "16"},
        {"Features:", "42"},
        {"Vendor Identifier:", "GenuineIntel"},
    };
    EXPECT_EQ(BuildProcessorPage(info, 0).Fields(), expected);
}

}  // namespace
}  // namespace kalvo::cpu
