// Recorded dumps with holes: leaves missing from one processor's section, or maxima that promise
// far more leaves than are recorded. Detection reads the missing ones as zeros and finishes.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "cpu/ProcessorPage.h"
#include "cpu/ReplayMachine.h"
#include "cpu/TCPUInfo.h"
#include "tests/cpu/CpuidTestSupport.h"

namespace kalvo::cpu {
namespace {

std::string ReadDump(const char* name) {
    std::ifstream in(test::DumpPath(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `text` with every line of the second processor's section that `drop` matches taken out, and
// with `replace` applied to the whole text.
std::string Holed(std::string text, const std::regex& drop,
                  const std::vector<std::pair<std::string, std::string>>& replace) {
    const std::size_t second = text.find("------[ Logical CPU #1 ]------");
    std::istringstream lines(text.substr(second));
    std::string kept = text.substr(0, second);
    for (std::string line; std::getline(lines, line);) {
        if (!std::regex_search(line, drop)) {
            kept += line + "\n";
        }
    }
    for (const auto& [from, to] : replace) {
        for (std::size_t at = kept.find(from); at != std::string::npos; at = kept.find(from, at)) {
            kept.replace(at, from.size(), to);
            at += to.size();
        }
    }
    return kept;
}

TEST(DumpHoles, MissingLeavesAndWildMaximaStillGiveEveryProcessorAPage) {
    const std::string original = ReadDump("intel_core2_conroe_6fb.txt");
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"no signature, caches or brand on CPU #1",
         Holed(original, std::regex("^CPUID (00000001|00000004|8000000[234]):"), {})},
        {"CPU #1 holds only leaf 0",
         Holed(original, std::regex("^CPUID (0000000[1-9A-F]|000000[1-9A-F].|8)"), {})},
        // Maxima of 4 billion leaves with the dump holding a few dozen.
        {"wild maxima", Holed(original, std::regex("^never$"),
                              {{"CPUID 00000000: 0000000A", "CPUID 00000000: FFFFFFFF"},
                               {"CPUID 80000000: 80000008", "CPUID 80000000: FFFFFFFF"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplayMachine machine(ParseCpuidDump(c.text, "holes.txt"));
        const TCPUInfo info(machine.Services());
        ASSERT_EQ(info.ProcessorCount(), 2);
        for (int n = 0; n < 2; ++n) {
            const ProcessorPage page = BuildProcessorPage(info, n);
            EXPECT_EQ(info.Processor(n)->VendorId(), QStringLiteral("GenuineIntel")) << n;
            (void)page;
        }
        if (std::string(c.what) != "wild maxima") {
            // The untouched processor reads as before.
            EXPECT_TRUE(BuildProcessorPage(info, 0).name.contains(QStringLiteral("E6750")))
                << BuildProcessorPage(info, 0).name.toStdString();
        }
    }
}

}  // namespace
}  // namespace kalvo::cpu
