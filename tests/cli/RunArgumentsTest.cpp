/*
 * Unit tests for the command-line parsers of kalvo-cli: durations, processor lists, and the option
 * sets of test and bench. Each parser is checked against accepted inputs and their exact results,
 * and against a list of inputs that must throw UsageProblem. Every expectation streams the input
 * text, so a failure names its case.
 */
#include <gtest/gtest.h>

#include "cli/RunArguments.h"

namespace kalvo::cli {
namespace {

// "90" with no unit counts as seconds and "forever" gives 0. The largest accepted value is
// "36500d", 36500 × 86400 = 3153600000 seconds; "36501d" and zero durations throw.
TEST(RunArguments, Durations) {
    const struct {
        const char* text;
        std::uint64_t seconds;
    } good[] = {{"30s", 30}, {"5m", 300},    {"2h", 7200},           {"1d", 86400},
                {"90", 90},  {"forever", 0}, {"36500d", 3153600000}, {"1s", 1}};
    for (const auto& c : good) {
        EXPECT_EQ(ParseDuration(c.text), c.seconds) << c.text;
    }
    // Nothing that a slip of the keyboard could turn into a different run.
    for (const char* bad : {"", "0", "0s", "s", "5x", "5M", "-5", "+5", "5 m", " 5", "1.5h",
                            "Forever", "forever!", "36501d", "99999999999999999999"}) {
        EXPECT_THROW(ParseDuration(bad), UsageProblem) << bad;
    }
}

// Processor n sets bit n: "0-3,6" gives bits 0, 1, 2, 3 and 6, which is 0x4F, and "3,1" gives 0x8
// | 0x2 = 0xA. Repeated and overlapping items are accepted, while 32 and above are refused, so
// every list fits in 32 bits.
TEST(RunArguments, ProcessorLists) {
    const struct {
        const char* text;
        std::uint32_t mask;
    } good[] = {{"0", 0x1},   {"0-3,6", 0x4F},     {"3,1", 0xA},  {"1,1", 0x2},
                {"0-0", 0x1}, {"31", 0x80000000u}, {"0-31", ~0u}, {"2-3,0-1", 0xF}};
    for (const auto& c : good) {
        EXPECT_EQ(ParseProcessorList(c.text), c.mask) << c.text;
    }
    // Only numbers and ranges: no masks, no descending ranges, no empty items.
    for (const char* bad : {"", ",", "0,", ",0", "3-1", "32", "0-32", "a", "0x3", "-1", "1-",
                            "0--1", "0;1", " 1", "1 ", "1-2-3", "153"}) {
        EXPECT_THROW(ParseProcessorList(bad), UsageProblem) << bad;
    }
    // ProcessorNumbers maps a mask back to ascending processor numbers.
    EXPECT_EQ(ProcessorNumbers(0x4F), (std::vector<int>{0, 1, 2, 3, 6}));
    EXPECT_EQ(ProcessorNumbers(0x80000001u), (std::vector<int>{0, 31}));
}

// With no arguments the run lasts 300 seconds, with error checks and high priority on and no
// report files.
TEST(RunArguments, TestOptions) {
    const TestSettings defaults = ParseTestArguments({});
    EXPECT_EQ(defaults.seconds, 300u);
    EXPECT_EQ(defaults.processors, 0u);
    EXPECT_TRUE(defaults.errorChecks);
    EXPECT_FALSE(defaults.stopOnError);
    EXPECT_TRUE(defaults.highPriority);
    EXPECT_TRUE(defaults.logFile.isEmpty());
    EXPECT_TRUE(defaults.jsonFile.isEmpty());

    const TestSettings all = ParseTestArguments(
        {"--duration", "forever", "--cpus", "0-1", "--no-error-checks", "--stop-on-error",
         "--no-high-priority", "--log", "run.log", "--json", "run.json"});
    EXPECT_EQ(all.seconds, 0u);
    EXPECT_EQ(all.processors, 0x3u);
    EXPECT_FALSE(all.errorChecks);
    EXPECT_TRUE(all.stopOnError);
    EXPECT_FALSE(all.highPriority);
    EXPECT_EQ(all.logFile, "run.log");
    EXPECT_EQ(all.jsonFile, "run.json");

    // Refused: an option without a value, an empty file name, a repeated option, a bare word, and
    // --publish, which only bench takes.
    const std::vector<std::vector<std::string>> bad = {
        {"--duration"},           {"--cpus"},  {"--log"}, {"--json", ""}, {"--cpus", "0x3"},
        {"--duration", "0"},      {"--bogus"}, {"5m"},    {"--publish"},  {"--log", "a", "b"},
        {"--cpus", "0", "--cpus"}};
    for (const auto& args : bad) {
        EXPECT_THROW(ParseTestArguments(args), UsageProblem) << args.front();
    }
}

TEST(RunArguments, BenchOptions) {
    const BenchSettings settings =
        ParseBenchArguments({"--json", "b.json", "--publish", "--name", "Ann", "--no-host"});
    EXPECT_EQ(settings.jsonFile, "b.json");
    EXPECT_TRUE(settings.publish);
    EXPECT_EQ(settings.name, "Ann");
    EXPECT_TRUE(settings.leaveOutHost);

    // For bench, --name and --no-host are refused without --publish, and a mail of 33 characters
    // is too long.
    const std::vector<std::vector<std::string>> bad = {
        {"--name", "Ann"},  // without --publish
        {"--no-host"},        {"--publish", "--mail", std::string(33, 'm')},
        {"--cpus", "0"},  // the benchmark always runs on every processor
        {"--duration", "5m"}, {"--json"}};
    for (const auto& args : bad) {
        EXPECT_THROW(ParseBenchArguments(args), UsageProblem) << args.front();
    }
}

}  // namespace
}  // namespace kalvo::cli
