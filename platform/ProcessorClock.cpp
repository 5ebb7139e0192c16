/*
 * Reads the time-stamp counter directly and finds a processor's recorded clock rate from sysfs or
 * proc/cpuinfo under root_. RecordedMHz tries the cpufreq maximum first and falls back to the
 * cpuinfo block of the same processor, rounding each value to whole MHz.
 */
#include "platform/ProcessorClock.h"

#include <cpuid.h>
#include <time.h>
#include <x86intrin.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/ProcessorSet.h"

namespace kalvo::platform {

namespace {

constexpr unsigned kTscFeatureBit = 1u << 4;  // leaf 1 EDX

int RoundedMHz(double mhz) {
    // Zero, negative or absurdly large rates (1e9 MHz and more) count as unrecorded and give 0.
    return mhz > 0 && mhz < 1e9 ? static_cast<int>(std::nearbyint(mhz)) : 0;
}

// "cpu MHz : 2600.000" of the block that starts with "processor : <processor>".
double CpuinfoMHz(const std::filesystem::path& path, int processor) {
    std::ifstream in(path);
    std::string line;
    int current = -1;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        // The key is the text before the colon with trailing spaces and tabs trimmed, so "cpu
        // MHz\t\t: 2600.000" gives "cpu MHz".
        const std::string key = line.substr(0, line.find_last_not_of(" \t", colon - 1) + 1);
        if (key == "processor") {
            current = std::atoi(line.c_str() + colon + 1);
        } else if (key == "cpu MHz" && current == processor) {
            return std::atof(line.c_str() + colon + 1);
        }
    }
    return 0;
}

}  // namespace

SystemProcessorClock::SystemProcessorClock(std::string root) : root_(std::move(root)) {}

bool SystemProcessorClock::CounterAvailable() {
    timespec resolution{};
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return clock_getres(CLOCK_MONOTONIC_RAW, &resolution) == 0 &&
           __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & kTscFeatureBit) != 0;
}

std::uint64_t SystemProcessorClock::ReadTimeStampCounter() {
    return __rdtsc();
}

int SystemProcessorClock::RecordedMHz(int processor) {
    const std::filesystem::path root(root_);
    const std::optional<std::string> maxKHz =
        ReadFirstLine(root / ("sys/devices/system/cpu/cpu" + std::to_string(processor)) /
                      "cpufreq/cpuinfo_max_freq");
    if (maxKHz) {
        // cpuinfo_max_freq is in kHz, so 3600000 gives 3600 MHz.
        const int mhz = RoundedMHz(std::atof(maxKHz->c_str()) / 1000.0);
        if (mhz > 0) {
            return mhz;
        }
    }
    return RoundedMHz(CpuinfoMHz(root / "proc/cpuinfo", processor));
}

}  // namespace kalvo::platform
