#pragma once

// The "Status and Health" page's judgement of a run: the temperature states, ten yes/no
// indicators each good, a warning or an error, and the verdict line. The window shows what
// Refresh computed; outside a run every state is neutral (the panel's parent colour) and the
// verdict is left alone, since the run controller shows "STOPPED" there.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "engine/BgrColor.h"

namespace kalvo {

enum class HealthState {
    hsNeutral,  // outside a run: the parent's colour
    hsGood,     // light green
    hsWarning,  // light yellow
    hsError,    // light red; for the temperature: critical
};

// The indicator panels, in the order Refresh sets them.
enum class HealthIndicator {
    hiIsRunning,
    hiIsErrorOccur,
    hiIsTempCritical,
    hiIsAllCores,
    hiIsHTEnabled,
    hiIsScheduleOn,
    hiIsChecksOn,
    hiIsHighPrio,
    hiIsAutoLogs,
    hiIsLastVer,
};
constexpr int kHealthIndicatorCount = 10;

// What the health page looks at, as the run controller knows it when it refreshes.
struct HealthInputs {
    bool runActive = false;
    int errorCount = 0;
    int tjMax = 0;              // the manufacturer's maximum as shown (0 when empty)
    int temperature = 0;        // the highest current temperature as shown (0 when none is read)
    std::uint32_t runMask = 0;  // processors of the run being started; 0 for none
    std::uint32_t selectedMask = 0;  // processors chosen in the affinity dialog
    std::uint32_t systemMask = 0;    // every processor of the machine
    bool vendorIsAmd = false;
    int coreCount = 0;
    int threadCount = 0;
    bool scheduleLimited = false;  // the schedule is not "Forever"
    bool errorChecks = false;
    bool highPriority = false;
    bool autoLogs = false;
    // The newest version the update check found is not newer than this program.
    bool latestVersionInUse = true;
};

struct HealthIndicatorView {
    QString caption;  // "Yes" or "No"
    HealthState state = HealthState::hsNeutral;
};

struct HealthVerdict {
    QString text;
    BgrColor colour = 0;
};

class HealthSummary {
  public:
    // Recomputes the temperature states and every indicator, then, during a run, the verdict.
    void Refresh(const HealthInputs& inputs);

    HealthState TemperatureState() const { return temperature_; }
    HealthState MaxTemperatureState() const { return maxTemperature_; }
    const HealthIndicatorView& Indicator(HealthIndicator which) const {
        return indicators_[static_cast<int>(which)];
    }
    // The verdict of the last refresh during a run; none when the last refresh was outside a
    // run (the verdict panel then keeps what the run controller put there).
    const std::optional<HealthVerdict>& Verdict() const { return verdict_; }

    // The verdict the states just set give.
    QString HealthText() const;

  private:
    void SetIndicator(HealthIndicator which, bool value, bool goodWhen, HealthState bad);
    bool IsGood(HealthIndicator which) const {
        return Indicator(which).state == HealthState::hsGood;
    }

    bool runActive_ = false;
    HealthState temperature_ = HealthState::hsNeutral;
    HealthState maxTemperature_ = HealthState::hsNeutral;
    std::array<HealthIndicatorView, kHealthIndicatorCount> indicators_{};
    std::optional<HealthVerdict> verdict_;
};

QString YesNoText(bool value);
// Font colour of a verdict: red for an error, olive for warnings, else green.
BgrColor HealthColour(const QString& text);
// Panel colour of a state; none for neutral, which takes the parent's colour.
std::optional<BgrColor> HealthStateColour(HealthState state);

}  // namespace kalvo
