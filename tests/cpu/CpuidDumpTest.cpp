// The dump reader on small texts: the variants of the format and the errors it reports.

#include <gtest/gtest.h>

#include "cpu/CpuidDump.h"
#include "tests/cpu/CpuidTestSupport.h"

namespace kalvo::cpu {
namespace {

// The text holds three register blocks: the first two are separated by a blank line, and the third
// follows a "CPUID Registers (CPU #2):" heading. Between the leaf number and the registers the
// lines use a colon, plain spaces, or spaces and a tab. The reader must still give one processor
// per block. Leaf 1 EBX differs only in bits 24..31 (00, 01, 02), so each block can be told apart.
TEST(CpuidDumpTest, BareBlocksWithSpacesTabsOrColons) {
    const CpuidDump dump = ParseCpuidDump(
        "CPUID 00000000 00000001-68747541-444D4163-69746E65\n"
        "CPUID 00000001 00200F31-00020800-00002001-178BFBFF\n"
        "\n"
        "CPUID 00000000  \t00000001-68747541-444D4163-69746E65\n"
        "CPUID 00000001: 00200F31-01020800-00002001-178BFBFF\n"
        "\n"
        "CPUID Registers (CPU #2):\n"
        "CPUID 00000000: 00000001-68747541-444D4163-69746E65\n"
        "CPUID 00000001: 00200F31-02020800-00002001-178BFBFF",
        "bare.txt");
    ASSERT_EQ(dump.processors.size(), 3u);
    // Index 1 holding 01 and index 2 holding 02 shows that the processors keep the order of their
    // blocks.
    EXPECT_EQ(dump.processors[1].cpuid.Leaf(1).ebx, 0x01020800u);
    EXPECT_EQ(dump.processors[2].cpuid.Leaf(1).ebx, 0x02020800u);
    // The text has no "CPUID Revision" header line, so the revision stays unset.
    EXPECT_FALSE(dump.revision.has_value());
}

// The lines end in CRLF, the header gives key and value pairs, and register lines carry bracketed
// notes after the four values. "[SL nn]" sets the subleaf: leaf 4 gets subleaves 0 and 1, and leaf
// D's "[SL 09]" is stored only as subleaf 9. Leaf 7 has no note and lands in subleaf 0.
// "000006FCh" is read as hex 0x6FC, and "1466 MHz" of the "CPU Type" line becomes statedMHz.
TEST(CpuidDumpTest, SectionsHeaderAndAnnotations) {
    const CpuidDump dump = ParseCpuidDump(
        "------[ CPU Info ]------\r\n"
        "\r\n"
        "CPU Type           : QuadCore VIA QuadCore L4700, 1466 MHz (5.5 x 267)\r\n"
        "CPUID Manufacturer : CentaurHauls\r\n"
        "CPUID CPU Name     : VIA QuadCore L4700 @ 1.2+ GHz\r\n"
        "CPUID Revision     : 000006FCh\r\n"
        "\r\n"
        "------[ CPUID Registers / Logical CPU #0 ]------\r\n"
        "\r\n"
        "allcpu: Package 0 / Core 0 / Thread 0: Valid\r\n"
        "\r\n"
        "CPUID 00000000: 0000000A-746E6543-736C7561-48727561 [CentaurHauls]\r\n"
        "CPUID 00000004: 04000121-01C0003F-0000003F-00000001 [SL 00] [L1D: 32 KB]\r\n"
        "CPUID 00000004: 04000122-01C0003F-0000003F-00000001 [SL 01]\r\n"
        "CPUID 00000007: 00000000-00000000-00000000-00000000\r\n"
        "CPUID 0000000D: 00000008-00000A80-00000000-00000000 [SL 09] [PKRU]\r\n"
        "\r\n"
        "L1    Data Cache:    32 KB,  8-way Associative, 64-byte Line\r\n",
        "annotated.txt");
    EXPECT_EQ(dump.vendorId, "CentaurHauls");
    EXPECT_EQ(dump.brand, "VIA QuadCore L4700 @ 1.2+ GHz");
    EXPECT_EQ(dump.revision, 0x6FCu);
    EXPECT_EQ(dump.statedMHz, 1466);
    // at() throws instead of reading past the end if the reader produced no processor.
    const CpuidRecord& regs = dump.processors.at(0).cpuid;
    EXPECT_EQ(regs.Leaf(4, 1).eax, 0x04000122u);
    EXPECT_TRUE(regs.Has(7, 0));
    EXPECT_TRUE(regs.Has(0xD, 9));
    EXPECT_FALSE(regs.Has(0xD, 0));
}

// The first text has one MSR section that names no processor, so it serves processor 1 as well. A
// repeated MSR keeps its last line: 882D, not 882C. The four 16-bit groups join high to low, so
// "0000-0000-882D-0000" becomes 0x882D0000. The "[S200]" note and the "name = value" lines in the
// section raise no error.
TEST(CpuidDumpTest, SharedAndPerProcessorMsrs) {
    const std::string cpu = "CPUID 00000000: 00000001-756E6547-6C65746E-49656E69\n";
    const CpuidDump shared = ParseCpuidDump("------[ Logical CPU #0 ]------\n" + cpu +
                                                "------[ Logical CPU #1 ]------\n" + cpu +
                                                "------[ MSR Registers ]------\n"
                                                "MSR 0000019C: 0000-0000-882C-0000 [S200]\n"
                                                "MSR 0000019C: 0000-0000-882D-0000\n"
                                                "PerformanceFrequency = 2937000000\n"
                                                "Tjmax Temperature = 90 Celsius\n",
                                            "shared.txt");
    EXPECT_EQ(shared.MsrsOf(1)->at(0x19C), 0x882D0000u);

    // This MSR section names Logical CPU #1 only, so processor 0 gets no MSR table (nullptr). The
    // stray "CPU Clock" line is accepted.
    const CpuidDump own = ParseCpuidDump("------[ Logical CPU #0 ]------\n" + cpu +
                                             "------[ Logical CPU #1 ]------\n" + cpu +
                                             "------[ MSR Registers / Logical CPU #1 ]------\n"
                                             "CPU Clock (Normal): 3000 MHz\n"
                                             "MSR 000001A2: 0000-0000-0064-1400\n"
                                             "MSR 00000049: < FAILED >\n",
                                         "own.txt");
    EXPECT_EQ(own.MsrsOf(0), nullptr);
    EXPECT_EQ(own.MsrsOf(1)->at(0x1A2), 0x641400u);
    // "< FAILED >" is kept as a present key with an empty optional, so the MSR is known to have
    // been tried.
    EXPECT_FALSE(own.MsrsOf(1)->at(0x49).has_value());
}

TEST(CpuidDumpTest, MalformedDumpsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each entry pairs a broken text with its exact error, which has the form file:line: text. A
    // line with three register groups fails at its own line. A Logical CPU #2 section right after
    // #0 fails because the sections must be numbered in order. A repeated SL 00 is reported at its
    // second line. An empty processor section is reported at its header line. When the file has no
    // CPUID lines at all, the error names its last line.
    const Case cases[] = {
        {"------[ Logical CPU #0 ]------\n"
         "CPUID 00000000: 0000000A-756E6547-6C65746E\n",
         "broken.txt:2: malformed CPUID register line"},
        {"------[ Logical CPU #0 ]------\n"
         "CPUID 00000000: 0000000A-756E6547-6C65746E-49656E69\n"
         "------[ Logical CPU #2 ]------\n",
         "broken.txt:3: expected the section of Logical CPU #1"},
        {"------[ Logical CPU #0 ]------\n"
         "CPUID 00000001: 00000000-00000000-00000000-00000000 [SL 00]\n"
         "CPUID 00000001: 00000000-00000000-00000000-00000000 [SL 00]\n",
         "broken.txt:3: leaf 00000001h subleaf 0 is given twice for one processor"},
        {"------[ Logical CPU #0 ]------\n"
         "\n"
         "------[ All CPUs ]------\n",
         "broken.txt:1: the section has no CPUID register lines"},
        {"------[ Logical CPU #0 ]------\n"
         "CPUID 00000000: 0000000A-756E6547-6C65746E-49656E69\n"
         "------[ MSR Registers ]------\n"
         "MSR 0000019C: 0000-0000-882C\n",
         "broken.txt:4: malformed MSR line"},
        {"------[ CPU Info ]------\n"
         "CPU Type : Intel Pentium 4 640, 3200 MHz (16 x 200)\n",
         "broken.txt:2: no CPUID register lines in the file"},
        {"------[ Versions ]------\n"
         "CPUID 00000000: 0000000A-756E6547-6C65746E-49656E69\n",
         "broken.txt:2: CPUID register line outside a processor section"},
        {"------[ Logical CPU #x ]------\n",
         "broken.txt:1: section header without a processor number: Logical CPU #x"},
    };
    for (const Case& c : cases) {
        try {
            ParseCpuidDump(c.text, "broken.txt");
            // ADD_FAILURE, unlike FAIL, does not return from the test, so the remaining cases
            // still run.
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const DumpError& e) {
            // STREQ compares the whole message, so the file name and the line number are checked
            // as well.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(CpuidDumpTest, MissingFile) {
    const std::string path = test::DumpPath("no_such_dump.txt");
    try {
        LoadCpuidDump(path);
        FAIL() << "no error";
    } catch (const DumpError& e) {
        // rfind with position 0 only matches at the start, so this is a prefix test; any text
        // after "cannot open the file" is allowed.
        EXPECT_EQ(std::string(e.what()).rfind(path + ": cannot open the file", 0), 0u) << e.what();
    }
}

}  // namespace
}  // namespace kalvo::cpu
