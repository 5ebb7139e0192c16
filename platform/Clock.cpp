/*
 * Implements the system clock by reading POSIX clocks as nanoseconds and dividing them down;
 * DefaultClock hands out one function-local static instance.
 */
#include "platform/Clock.h"

#include <time.h>

namespace kalvo::platform {

namespace {
std::uint64_t ReadNs(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000u +
           static_cast<std::uint64_t>(ts.tv_nsec);
}
}  // namespace

std::uint32_t SystemClock::TickCount() {
    // Truncating to 32 bits keeps only the low part of the millisecond count, which gives the wrap
    // described for TickCount.
    return static_cast<std::uint32_t>(ReadNs(CLOCK_MONOTONIC) / 1'000'000u);
}

std::uint64_t SystemClock::PreciseNanoseconds() {
    return ReadNs(CLOCK_MONOTONIC_RAW);
}

std::uint32_t SystemClock::UtcMillisecondOfDay() {
    constexpr std::uint64_t kMsPerDay = 86'400'000u;
    return static_cast<std::uint32_t>(ReadNs(CLOCK_REALTIME) / 1'000'000u % kMsPerDay);
}

Clock& DefaultClock() {
    static SystemClock clock;
    return clock;
}

}  // namespace kalvo::platform
