/*
 * Checks how HealthSummary turns run inputs into a temperature state, per-indicator captions and
 * states, and an overall verdict text and colour. Each case starts from a run where every
 * indicator is good, changes one input and refreshes a new summary, so any change in the verdict
 * comes from that input alone. Outside a run the states turn neutral and no verdict is given. The
 * colour helpers map states and verdict texts to colours.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/HealthSummary.h"

namespace kalvo {
namespace {

using enum HealthIndicator;
using enum HealthState;

// A test run under the best conditions: every indicator good.
HealthInputs GoodRun() {
    // All four cores with eight threads are in the run, selected and system masks, and 50 of 100
    // degrees is below the warning border of 85 that the cases test.
    HealthInputs in;
    in.runActive = true;
    in.tjMax = 100;
    in.temperature = 50;
    in.runMask = 0xF;
    in.selectedMask = 0xF;
    in.systemMask = 0xF;
    in.coreCount = 4;
    in.threadCount = 8;
    in.scheduleLimited = true;
    in.errorChecks = true;
    in.highPriority = true;
    in.autoLogs = true;
    in.latestVersionInUse = true;
    return in;
}

// One input change, with what it should do to the temperature state, to one indicator's caption
// and state, and to the verdict.
struct Case {
    const char* name;
    std::function<void(HealthInputs&)> change;
    HealthState temperature;
    HealthIndicator indicator;  // the one indicator the case is about
    const char* caption;
    HealthState state;
    const char* verdict;
    BgrColor verdictColour;
};

TEST(HealthSummary, IndicatorsAndVerdictDuringARun) {
    const char* optimal = "FFT TESTS ARE OPTIMAL";
    const char* warnings = "ALL GOOD BUT WARNINGS";
    const char* errors = "ERROR ISSUES DETECTED";
    // Temperatures are measured against tjMax 100: 84 is good, 85 to 94 warn, 95 and above are
    // critical, and 0 counts as no reading and warns; a temperature warning alone already turns
    // the indicator to error and the verdict to errors.
    const Case cases[] = {
        {"all good", [](HealthInputs&) {}, hsGood, hiIsRunning, "Yes", hsGood, optimal, kGreen},
        {"84 of 100 degrees", [](HealthInputs& in) { in.temperature = 84; }, hsGood,
         hiIsTempCritical, "No", hsGood, optimal, kGreen},
        {"85 of 100 is exactly the warning border", [](HealthInputs& in) { in.temperature = 85; },
         hsWarning, hiIsTempCritical, "Yes", hsError, errors, kRed},
        {"94 of 100", [](HealthInputs& in) { in.temperature = 94; }, hsWarning, hiIsTempCritical,
         "Yes", hsError, errors, kRed},
        {"95 of 100 is critical", [](HealthInputs& in) { in.temperature = 95; }, hsError,
         hiIsTempCritical, "Yes", hsError, errors, kRed},
        {"no temperature reading", [](HealthInputs& in) { in.temperature = 0; }, hsWarning,
         hiIsTempCritical, "Yes", hsError, errors, kRed},
        {"an error was found", [](HealthInputs& in) { in.errorCount = 1; }, hsGood, hiIsErrorOccur,
         "Yes", hsError, errors, kRed},
        {"schedule Forever", [](HealthInputs& in) { in.scheduleLimited = false; }, hsGood,
         hiIsScheduleOn, "No", hsWarning, warnings, kOlive},
        {"error checks off", [](HealthInputs& in) { in.errorChecks = false; }, hsGood, hiIsChecksOn,
         "No", hsWarning, warnings, kOlive},
        {"normal priority", [](HealthInputs& in) { in.highPriority = false; }, hsGood, hiIsHighPrio,
         "No", hsWarning, warnings, kOlive},
        {"refresh without a run mask reads the dialog's selection",
         [](HealthInputs& in) {
             // With a run mask of 0 the indicator reads the selected mask instead, and 0x3 covers
             // only 2 of the 4 processors in 0xF.
             in.runMask = 0;
             in.selectedMask = 0x3;
         },
         hsGood, hiIsAllCores, "No", hsWarning, warnings, kOlive},
        {"a benchmark runs on every processor whatever the selection",
         [](HealthInputs& in) { in.selectedMask = 0x1; }, hsGood, hiIsAllCores, "Yes", hsGood,
         optimal, kGreen},
        // The hyper-threading, log and version indicators do not enter the verdict.
        {"auto save off", [](HealthInputs& in) { in.autoLogs = false; }, hsGood, hiIsAutoLogs, "No",
         hsWarning, optimal, kGreen},
        {"a newer version exists", [](HealthInputs& in) { in.latestVersionInUse = false; }, hsGood,
         hiIsLastVer, "No", hsWarning, optimal, kGreen},
        {"one thread per core", [](HealthInputs& in) { in.threadCount = 4; }, hsGood, hiIsHTEnabled,
         "No", hsWarning, optimal, kGreen},
        {"AMD reads No and good", [](HealthInputs& in) { in.vendorIsAmd = true; }, hsGood,
         hiIsHTEnabled, "No", hsGood, optimal, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HealthInputs in = GoodRun();
        c.change(in);
        // A new summary for each case, so nothing carries over from the case before.
        HealthSummary health;
        health.Refresh(in);
        EXPECT_EQ(health.TemperatureState(), c.temperature);
        // The maximum-temperature state is expected to be good after this single refresh in every
        // case, even at 95 degrees.
        EXPECT_EQ(health.MaxTemperatureState(), hsGood);
        EXPECT_EQ(health.Indicator(c.indicator).caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(health.Indicator(c.indicator).state, c.state);
        ASSERT_TRUE(health.Verdict().has_value());
        EXPECT_EQ(health.Verdict()->text, QString::fromLatin1(c.verdict));
        EXPECT_EQ(health.Verdict()->colour, c.verdictColour);
    }
}

TEST(HealthSummary, OutsideARunCaptionsStayAndColoursAndVerdictGo) {
    HealthSummary health;
    HealthInputs in = GoodRun();
    health.Refresh(in);
    // The first refresh happens during the run and the second outside it with errors added, so the
    // test sees what a stopped run does to states already shown.
    in.runActive = false;
    in.errorCount = 2;
    health.Refresh(in);

    EXPECT_EQ(health.TemperatureState(), hsNeutral);
    EXPECT_EQ(health.MaxTemperatureState(), hsNeutral);
    for (int i = 0; i < kHealthIndicatorCount; ++i) {
        EXPECT_EQ(health.Indicator(static_cast<HealthIndicator>(i)).state, hsNeutral) << i;
    }
    EXPECT_EQ(health.Indicator(hiIsRunning).caption, QStringLiteral("No"));
    // Captions still follow the inputs, so errorCount 2 reads Yes even though every state is
    // neutral.
    EXPECT_EQ(health.Indicator(hiIsErrorOccur).caption, QStringLiteral("Yes"));
    // A neutral temperature is not a good one.
    EXPECT_EQ(health.Indicator(hiIsTempCritical).caption, QStringLiteral("Yes"));
    EXPECT_EQ(health.Indicator(hiIsHighPrio).caption, QStringLiteral("Yes"));
    EXPECT_FALSE(health.Verdict().has_value());
}

TEST(HealthSummary, ColoursOfStatesAndVerdicts) {
    EXPECT_EQ(HealthStateColour(hsGood), kLightGreen);
    EXPECT_EQ(HealthStateColour(hsWarning), kLightYellow);
    EXPECT_EQ(HealthStateColour(hsError), kLightRed);
    EXPECT_FALSE(HealthStateColour(hsNeutral).has_value());
    // Substring tests, error before warning, case-sensitive.
    EXPECT_EQ(HealthColour(QStringLiteral("WARNINGS AND ERRORS")), kRed);
    EXPECT_EQ(HealthColour(QStringLiteral("ALL GOOD BUT WARNINGS")), kOlive);
    // Lower-case words match neither test, so the colour is green.
    EXPECT_EQ(HealthColour(QStringLiteral("error and warning")), kGreen);
}

}  // namespace
}  // namespace kalvo
