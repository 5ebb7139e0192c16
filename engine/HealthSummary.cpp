/*
 * Turns the run controller's inputs into the health page's states. Refresh stores runActive_
 * first, because SetIndicator reads it, then sets the ten indicators. Only after that does it
 * derive the verdict from the stored states through HealthText and HealthColour. The free
 * functions map a state or a verdict text to the colours the window paints.
 */
#include "engine/HealthSummary.h"

namespace kalvo {

namespace {

// Temperature bands as percentages of the manufacturer's maximum, compared in whole numbers so
// that 85 of 100 is exactly on the border.
constexpr std::int64_t kGoodBelowPercent = 85;
constexpr std::int64_t kCriticalFromPercent = 95;

HealthState TemperatureBand(int temperature, int tjMax) {
    // Both sides are scaled by 100 in 64 bits. With tjMax 100, 84 is good, 85 and 94 are warnings,
    // and 95 is an error. An empty tjMax of 0 makes every reading, even 0, an error.
    const std::int64_t t100 = std::int64_t{temperature} * 100;
    // No reading (0) is never good.
    if (temperature != 0 && t100 < kGoodBelowPercent * tjMax) {
        return HealthState::hsGood;
    }
    if (t100 < kCriticalFromPercent * tjMax) {
        return HealthState::hsWarning;
    }
    return HealthState::hsError;
}

}  // namespace

void HealthSummary::Refresh(const HealthInputs& in) {
    runActive_ = in.runActive;
    if (runActive_) {
        temperature_ = TemperatureBand(in.temperature, in.tjMax);
        maxTemperature_ = HealthState::hsGood;
    } else {
        temperature_ = HealthState::hsNeutral;
        maxTemperature_ = HealthState::hsNeutral;
    }

    using enum HealthIndicator;
    SetIndicator(hiIsRunning, in.runActive, true, HealthState::hsError);
    SetIndicator(hiIsErrorOccur, in.errorCount != 0, false, HealthState::hsError);
    // Outside a run the temperature is neutral, not good, so this reads "Yes" without colour.
    SetIndicator(hiIsTempCritical, temperature_ != HealthState::hsGood, false,
                 HealthState::hsError);

    // A run being started is judged by its own processors, otherwise by the affinity dialog's
    // choice, and only an exact match with the system mask counts as all cores.
    const std::uint32_t mask = in.runMask != 0 ? in.runMask : in.selectedMask;
    SetIndicator(hiIsAllCores, mask == in.systemMask, true, HealthState::hsWarning);

    if (in.vendorIsAmd) {
        // Always "No" for this vendor, and never a warning.
        indicators_[static_cast<int>(hiIsHTEnabled)] = {
            YesNoText(false), runActive_ ? HealthState::hsGood : HealthState::hsNeutral};
    } else {
        SetIndicator(hiIsHTEnabled, in.coreCount < in.threadCount, true, HealthState::hsWarning);
    }
    SetIndicator(hiIsScheduleOn, in.scheduleLimited, true, HealthState::hsWarning);
    SetIndicator(hiIsChecksOn, in.errorChecks, true, HealthState::hsWarning);
    SetIndicator(hiIsHighPrio, in.highPriority, true, HealthState::hsWarning);
    SetIndicator(hiIsAutoLogs, in.autoLogs, true, HealthState::hsWarning);
    SetIndicator(hiIsLastVer, in.latestVersionInUse, true, HealthState::hsWarning);

    // The verdict reads the states just set.
    if (runActive_) {
        const QString text = HealthText();
        verdict_ = HealthVerdict{text, HealthColour(text)};
    } else {
        verdict_.reset();
    }
}

void HealthSummary::SetIndicator(HealthIndicator which, bool value, bool goodWhen,
                                 HealthState bad) {
    HealthState state = HealthState::hsNeutral;
    if (runActive_) {
        // Example: hiIsErrorOccur with goodWhen false is good for errorCount 0 and an error
        // otherwise; outside a run only the caption follows the value.
        state = value == goodWhen ? HealthState::hsGood : bad;
    }
    indicators_[static_cast<int>(which)] = {YesNoText(value), state};
}

QString HealthSummary::HealthText() const {
    using enum HealthIndicator;
    QString text = QStringLiteral("FFT TESTS ARE OPTIMAL");
    if (!IsGood(hiIsHighPrio) || !IsGood(hiIsScheduleOn) || !IsGood(hiIsChecksOn) ||
        !IsGood(hiIsAllCores)) {
        text = QStringLiteral("ALL GOOD BUT WARNINGS");
    }
    // Hyper-threading, automatic logs and the version do not enter the verdict.
    if (!IsGood(hiIsTempCritical) || !IsGood(hiIsErrorOccur) ||
        temperature_ != HealthState::hsGood) {
        text = QStringLiteral("ERROR ISSUES DETECTED");
    }
    return text;
}

QString YesNoText(bool value) {
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

BgrColor HealthColour(const QString& text) {
    // Matched by substring: "ALL GOOD BUT WARNINGS" contains WARNING and is olive, and the error
    // test comes first.
    if (text.contains(QStringLiteral("ERROR"), Qt::CaseSensitive)) {
        return kRed;
    }
    if (text.contains(QStringLiteral("WARNING"), Qt::CaseSensitive)) {
        return kOlive;
    }
    return kGreen;
}

std::optional<BgrColor> HealthStateColour(HealthState state) {
    switch (state) {
        case HealthState::hsGood:
            return kLightGreen;
        case HealthState::hsWarning:
            return kLightYellow;
        case HealthState::hsError:
            return kLightRed;
        case HealthState::hsNeutral:
            break;
    }
    return std::nullopt;
}

}  // namespace kalvo
