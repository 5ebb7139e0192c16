// The feature snapshot: vendor matching, the SEP correction, cores per package, the capability
// flags, the feature tables and the one-line summary.

#include <gtest/gtest.h>

#include <stdexcept>

#include "cpu/TCPUFeatures.h"
#include "tests/cpu/CpuidTestSupport.h"

namespace kalvo::cpu {
namespace {

using test::CacheLeafEax;
using test::kHttBit;
using test::Leaf1Ebx;
using test::MakeRecord;
using test::VendorLeaf;

// ExtractBits keeps bits first..last inclusive. With shift the field moves down to bit 0, and
// without it the field stays in place. For example, 0x1D800000 bits 21..31 gives 0xEC = 236, and
// 0xFC004121 bits 26..31 gives 0x3F.
TEST(BitHelpers, TestBitAndExtractBits) {
    struct Case {
        std::uint32_t value;
        int first, last;
        bool shift;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0x00ABCDEFu, 16, 23, true, 0xABu},  {0x00ABCDEFu, 16, 23, false, 0x00AB0000u},
        {0xFC004121u, 26, 31, true, 0x3Fu},  {0xFC004121u, 0, 4, true, 0x01u},
        {0x3C004121u, 14, 25, true, 0x001u}, {0xFFFFFFFFu, 0, 31, true, 0xFFFFFFFFu},
        {0x00003003u, 12, 15, true, 3u},     {0x1D800000u, 21, 31, true, 236u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractBits(c.value, c.first, c.last, c.shift), c.expected)
            << std::hex << c.value << " bits " << std::dec << c.first << ".." << c.last;
    }
    EXPECT_TRUE(TestBit(0x80000000u, 31));
    EXPECT_FALSE(TestBit(0x7FFFFFFFu, 31));
    EXPECT_TRUE(TestBit(1u, 0));
}

// Each id reaches VendorFromId through a leaf-0 record. Matching is exact and case-sensitive:
// "authenticamd" and the unlisted "HygonGenuine" both fall back to cvIntel.
TEST(CpuVendorTest, VendorStringsAndTheBlock) {
    struct Case {
        const char* id;
        CpuVendor expected;
    };
    const Case cases[] = {
        {"GenuineIntel", CpuVendor::cvIntel},     {"AuthenticAMD", CpuVendor::cvAMD},
        {"CyrixInstead", CpuVendor::cvCyrix},     {"CentaurHauls", CpuVendor::cvCentaur},
        {"SiS SiS SiS ", CpuVendor::cvSiS},       {"NexGenDriven", CpuVendor::cvNexGen},
        {"GenuineTMx86", CpuVendor::cvTransmeta}, {"RiseRiseRise", CpuVendor::cvRise},
        {"UMC UMC UMC ", CpuVendor::cvUMC},       {"Geode by NSC", CpuVendor::cvNSC},
        {"HygonGenuine", CpuVendor::cvIntel},     {"authenticamd", CpuVendor::cvIntel},
    };
    for (const Case& c : cases) {
        const TCPUFeatures features(MakeRecord({{0, 0, VendorLeaf(1, c.id)}}));
        EXPECT_EQ(features.Vendor(), c.expected) << c.id;
    }
    // The block holds 120 characters, not counting the terminating null, which is room for ten
    // 12-character ids. The NSC id maps to enumerator value 9.
    EXPECT_EQ(sizeof(kVendorBlock) - 1, 120u);
    EXPECT_EQ(static_cast<int>(VendorFromId("Geode by NSC")), 9);
}

// A record marked unsupported makes construction throw, and the message must match exactly.
TEST(TCPUFeaturesTest, NoCpuidInstructionRaises) {
    try {
        TCPUFeatures features(CpuidRecord::Unsupported());
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "CPUID is not supported");
    }
}

// The cases expect Intel signatures below 0x633 to lose SEP. Processor-type bits 12..13 are
// ignored, so 0x2632 reads as 0x632 and loses it, while 0x3633 keeps it. The extended model lifts
// 0x10611 above the limit. AMD keeps the raw flag.
TEST(TCPUFeaturesTest, SepCorrection) {
    struct Case {
        const char* vendor;
        std::uint32_t signature;
        bool rawSep;
        bool expected;
    };
    const Case cases[] = {
        {"GenuineIntel", 0x633, true, true},   {"GenuineIntel", 0x632, true, false},
        {"GenuineIntel", 0x2632, true, false},  // processor type bits do not count
        {"GenuineIntel", 0x3633, true, true},  {"GenuineIntel", 0x6F6, true, true},
        {"GenuineIntel", 0x632, false, false}, {"AuthenticAMD", 0x632, true, true},
        {"GenuineIntel", 0x10611, true, true},  // extended model takes part
    };
    for (const Case& c : cases) {
        // Bit 11 of leaf-1 EDX is the raw SEP flag.
        const std::uint32_t edx = c.rawSep ? 1u << 11 : 0;
        const TCPUFeatures f(
            MakeRecord({{0, 0, VendorLeaf(1, c.vendor)}, {1, 0, {c.signature, 0, 0, edx}}}));
        EXPECT_EQ(f.HasStdEdx(11), c.expected) << c.vendor << " " << std::hex << c.signature;
    }
}

// The expected count is leaf-4 EAX bits 26..31 plus one. It applies only when leaf 4 is within the
// maximum, its cache type is nonzero and leaf 1 reports a logical count; otherwise the count is 1.
// For example, 0xFC004121 gives 63 + 1 = 64.
TEST(TCPUFeaturesTest, CoresPerPackageFromLeaf4) {
    struct Case {
        std::uint32_t maxLeaf;
        std::uint32_t logicalCount;
        std::uint32_t leaf4Eax;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {4, 2, CacheLeafEax(4, 1), 4},
        {4, 2, CacheLeafEax(4, 1, /*type=*/0), 1},  // no cache described: count ignored
        {4, 0, CacheLeafEax(4, 1), 1},              // no logical count
        {3, 2, CacheLeafEax(4, 1), 1},              // leaf 4 beyond the maximum
        {0x20, 16, 0xFC004121u, 64},                // 12900K: bits 26..31 = 63
    };
    for (const Case& c : cases) {
        const TCPUFeatures f(MakeRecord({{0, 0, VendorLeaf(c.maxLeaf, "GenuineIntel")},
                                         {1, 0, {0x6F6, Leaf1Ebx(c.logicalCount), 0, 0}},
                                         {4, 0, {c.leaf4Eax, 0, 0, 0}}}));
        EXPECT_EQ(f.CoresPerPackage(), c.expected) << std::hex << c.leaf4Eax;
    }
}

// The cases expect the HTT bit plus a ratio of logical count to cores above 1. For example, 16/8 =
// 2 is capable, while 8/8 and 2/2 are not.
TEST(TCPUFeaturesTest, HyperThreadingCapable) {
    struct Case {
        bool htt;
        std::uint32_t logical;
        std::uint32_t cores;
        bool expected;
    };
    const Case cases[] = {
        {true, 2, 2, false},  // 2 / 2 = 1
        {true, 2, 1, true},  {true, 16, 8, true}, {false, 16, 8, false}, {true, 8, 8, false},
    };
    for (const Case& c : cases) {
        const TCPUFeatures f(
            MakeRecord({{0, 0, VendorLeaf(4, "GenuineIntel")},
                        {1, 0, {0x106A4, Leaf1Ebx(c.logical), 0, c.htt ? kHttBit : 0}},
                        {4, 0, {CacheLeafEax(c.cores, 2), 0, 0, 0}}}));
        EXPECT_EQ(f.HyperThreadingCapable(), c.expected)
            << c.htt << " " << c.logical << "/" << c.cores;
    }
}

// Turbo needs an Intel vendor, a maximum leaf of at least 6 and bit 1 of leaf-6 EAX. The value 0x1
// sets only bit 0.
TEST(TCPUFeaturesTest, TurboBoostNeedsIntelAndLeaf6) {
    struct Case {
        const char* vendor;
        std::uint32_t maxLeaf;
        std::uint32_t leaf6Eax;
        bool expected;
    };
    const Case cases[] = {
        {"GenuineIntel", 6, 0x2, true},
        {"GenuineIntel", 6, 0x1, false},
        {"GenuineIntel", 5, 0x2, false},  // leaf 6 beyond the maximum reads 0
        {"AuthenticAMD", 6, 0x2, false},
    };
    for (const Case& c : cases) {
        const TCPUFeatures f(
            MakeRecord({{0, 0, VendorLeaf(c.maxLeaf, c.vendor)}, {6, 0, {c.leaf6Eax, 0, 0, 0}}}));
        EXPECT_EQ(f.TurboBoostAvailable(), c.expected) << c.vendor << " max " << c.maxLeaf;
    }
}

// Standard maximum 0 and extended maximum 0 hide leaves 1 and 0x80000001, even though the record
// holds all-ones registers there.
TEST(TCPUFeaturesTest, LeavesBeyondTheMaximaReadZero) {
    const TCPUFeatures f(MakeRecord({{0, 0, VendorLeaf(0, "GenuineIntel")},
                                     {1, 0, {0x6F6, Leaf1Ebx(2), ~0u, ~0u}},
                                     {0x80000000u, 0, {0, 0, 0, 0}},
                                     {0x80000001u, 0, {0, 0, ~0u, ~0u}}}));
    EXPECT_EQ(f.Signature(), 0u);
    EXPECT_EQ(f.StdEdx(), 0u);
    EXPECT_EQ(f.LogicalCount(), 0u);
    EXPECT_EQ(f.ExtEdx(), 0u);
    EXPECT_EQ(f.ExtEcx(), 0u);
}

// A reserved bit returns false but still fills the record with the RSVD texts, which the loop
// below relies on after each failed extended lookup.
TEST(FeatureTablesTest, ReservedAndDescribedEntries) {
    const TCPUFeatures f(MakeRecord({{0, 0, VendorLeaf(1, "GenuineIntel")}}));
    TFeatureRecord r;
    EXPECT_FALSE(f.GetStdEdxFeature(10, r));
    EXPECT_EQ(r.Name, "RSVD");
    EXPECT_EQ(r.Caption, "Reserved");
    EXPECT_EQ(r.Description, "Do not count on the value.");
    EXPECT_TRUE(f.GetStdEdxFeature(0, r));
    EXPECT_EQ(r.Name, "FPU");
    EXPECT_EQ(r.Caption, "Floating-point unit on-Chip");

    // Adding a bool counts 1 for each described bit.
    int stdEdx = 0, stdEcx = 0;
    for (int bit = 0; bit < 32; ++bit) {
        stdEdx += f.GetStdEdxFeature(bit, r);
        stdEcx += f.GetStdEcxFeature(bit, r);
        // With no extended leaves recorded, every extended lookup fails.
        EXPECT_FALSE(f.GetExtEdxFeature(bit, r)) << bit;
        EXPECT_EQ(r.Name, "RSVD");
        EXPECT_FALSE(f.GetExtEcxFeature(bit, r)) << bit;
    }
    EXPECT_EQ(stdEdx, 30);  // bits 10 and 20 reserved
    EXPECT_EQ(stdEcx, 23);  // bits 11, 12, 16, 17, 24, 28..31 reserved
    for (const int bit : {11, 12, 16, 17, 24, 28, 29, 30, 31}) {
        EXPECT_FALSE(f.GetStdEcxFeature(bit, r)) << bit;
    }
}

// The literals carry U+00AE and are decoded as UTF-8, so each expected QString holds a single
// registered-sign character.
TEST(FeatureTablesTest, TextsWithTheRegisteredSign) {
    struct Case {
        int bit;
        const char* name;
        const char* caption;
        const char* description;
    };
    const Case cases[] = {
        {5, "VMX", "Virtual Machine Extensions",
         "The processor supports Intel\u00AE Virtualization Technology."},
        {6, "SMX", "Safer Mode Extensions",
         "The processor supports Intel\u00AE Trusted Execution Technology."},
        {7, "EST", "Enhanced Intel SpeedStep\u00AE Technology",
         "The processor supports Enhanced Intel SpeedStep Technology and the IA32_PERF_STS and "
         "IA32_PERF_CTL registers."},
        {27, "OSXSAVE", "OS-Enabled Extended State Management",
         "The OS has enabled XSETBV/XGETBV instructions and support for processor ext. state "
         "management using XSAVE/XRSTOR."},
    };
    TFeatureRecord r;
    for (const Case& c : cases) {
        ASSERT_TRUE(GetFeature(FeatureTable::StdEcx, c.bit, r));
        EXPECT_EQ(r.Name, QString::fromUtf8(c.name));
        EXPECT_EQ(r.Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(r.Description, QString::fromUtf8(c.description));
    }
    ASSERT_TRUE(GetFeature(FeatureTable::StdEdx, 28, r));
    EXPECT_EQ(r.Caption, "Multi-Threading");
    // Bit 32 lies outside a 32-bit table.
    EXPECT_FALSE(GetFeature(FeatureTable::StdEdx, 32, r));
    // Every text fits its field.
    for (const FeatureTable table : kFeatureTables) {
        for (int bit = 0; bit < 32; ++bit) {
            // The result is ignored because reserved entries also fill `r`. Sizes are QString
            // lengths in UTF-16 units.
            GetFeature(table, bit, r);
            EXPECT_LE(r.Name.size(), 20);
            EXPECT_LE(r.Caption.size(), 110);
            EXPECT_LE(r.Description.size(), 120);
        }
    }
}

// Each blank-preceded name that starts with the stem contributes its remainder, and a bare stem
// contributes `suffix`. The run becomes the stem, a hyphen and the remainders in order, at the
// first name's place. For example, SSE, SSE2 and SSE3 with suffix "1" give SSE-123, while SSSE3
// does not match " SSE". With fewer than two matches the text comes back unchanged.
TEST(FeatureSummaryTest, CompactFeatureRunExamples) {
    struct Case {
        const char* text;
        const char* stem;
        const char* suffix;
        const char* expected;
    };
    const Case cases[] = {
        {" SSE SSE2 SSE3 SSSE3 ", "SSE", "1", " SSE-123 SSSE3 "},
        {" TM TM2 ", "TM", "1", " TM-12 "},
        {" VME VMX ", "VM", "", " VM-EX "},
        {" MMX MMXE ", "MMX", "", " MMX-E "},
        {" 3DNow! 3DNowE 3DNowP ", "3DNow", "", " 3DNow-!EP "},
        {" SSE SSE2 SSE3 SSE41 SSE42 SSSE3 ", "SSE", "1", " SSE-1234142 SSSE3 "},
        {" PAE SSSE3 ", "SSE", "1", " PAE SSSE3 "},  // the key starts with a blank
        {" MMX EST ", "MMX", "", " MMX EST "},       // one occurrence: unchanged
        {" ", "VM", "", " "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompactFeatureRun(c.text, c.stem, c.suffix), QString(c.expected)) << c.text;
    }
}

TEST(FeatureSummaryTest, IntelAndAmdExamples) {
    // Bits: std ECX 31 HV, 5 VMX, 0 SSE3, 19 SSE4.1, 20 SSE4.2, 9 SSSE3, 8 TM2, 7 EST;
    // std EDX 1 VME, 6 PAE, 25 SSE, 26 SSE2, 23 MMX, 29 TM; ext EDX 29 EM64T, 20 XN.
    const std::uint32_t intelEcx =
        (1u << 31) | (1u << 5) | 1u | (1u << 19) | (1u << 20) | (1u << 9) | (1u << 8) | (1u << 7);
    const std::uint32_t intelEdx =
        (1u << 1) | (1u << 6) | (1u << 25) | (1u << 26) | (1u << 23) | (1u << 29);
    const TCPUFeatures intel(MakeRecord({{0, 0, VendorLeaf(1, "GenuineIntel")},
                                         {1, 0, {0x106A4, 0, intelEcx, intelEdx}},
                                         {0x80000000u, 0, {0x80000008u, 0, 0, 0}},
                                         {0x80000001u, 0, {0, 0, 0, (1u << 29) | (1u << 20)}}}));
    // HV leads. SSE4.1 and SSE4.2 join the SSE run as "41" and "42". VME and VMX fold into VM-EX,
    // and TM and TM2 into TM-12. MMX stays alone because MMXE is absent.
    EXPECT_EQ(FeatureSummary(intel), "HV VM-EX PAE SSE-1234142 SSSE3 MMX TM-12 EM64T EST XN");

    // AMD: std EDX VME, PAE, SSE, SSE2, MMX; std ECX SSE3; ext ECX 6 SSE4A, 8 3DNowP;
    // ext EDX 22 MMXE, 31 3DNow!, 30 3DNowE, 20 ND.
    const std::uint32_t amdEdx = (1u << 1) | (1u << 6) | (1u << 25) | (1u << 26) | (1u << 23);
    const TCPUFeatures amd(MakeRecord(
        {{0, 0, VendorLeaf(1, "AuthenticAMD")},
         {1, 0, {0x100F42, 0, 1u, amdEdx}},
         {0x80000000u, 0, {0x8000001Bu, 0, 0, 0}},
         {0x80000001u,
          0,
          {0, 0, (1u << 6) | (1u << 8), (1u << 22) | (1u << 31) | (1u << 30) | (1u << 20)}}}));
    // SSE4A joins the SSE run as "4A". MMXE folds into MMX-E, and 3DNow!, 3DNowE and 3DNowP fold
    // into 3DNow-!EP.
    EXPECT_EQ(FeatureSummary(amd), "VME PAE SSE-1234A MMX-E 3DNow-!EP ND");
}

TEST(FeatureSummaryTest, NoExtendedLeavesMeansNoExtendedNames) {
    const TCPUFeatures f(MakeRecord({{0, 0, VendorLeaf(1, "AuthenticAMD")},
                                     {1, 0, {0xF48, 0, 1u, (1u << 23) | (1u << 25)}},
                                     {0x80000000u, 0, {0, 0, 0, 0}},
                                     {0x80000001u, 0, {0, 0, ~0u, ~0u}}}));
    const QString summary = FeatureSummary(f);
    // An extended maximum of 0 hides the all-ones extended registers. Only SSE, SSE3 and MMX
    // remain, and SSE with SSE3 compacts to SSE-13.
    EXPECT_EQ(summary, "SSE-13 MMX");
    for (const char* name : {"SSE4A", "SSE5", "EM64T", "XN", "MMXE", "3DNow", "ND"}) {
        EXPECT_FALSE(summary.contains(QLatin1String(name))) << name;
    }
}

}  // namespace
}  // namespace kalvo::cpu
