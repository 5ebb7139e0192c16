#pragma once

#include <cstdint>

namespace kalvo::platform {

// Time sources of the program, behind an interface so that tests can drive time by hand.
class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds of the monotonic clock as an unsigned 32-bit value: it wraps after about
    // 49.7 days, so intervals are always taken as unsigned differences.
    virtual std::uint32_t TickCount() = 0;
    // Nanoseconds of the raw monotonic clock (not slewed by time synchronisation).
    virtual std::uint64_t PreciseNanoseconds() = 0;
    // Milliseconds since midnight of the current UTC day (0 to 86 399 999).
    virtual std::uint32_t UtcMillisecondOfDay() = 0;
};

class SystemClock final : public Clock {
  public:
    std::uint32_t TickCount() override;
    std::uint64_t PreciseNanoseconds() override;
    std::uint32_t UtcMillisecondOfDay() override;
};

// The one real clock of the process.
Clock& DefaultClock();

}  // namespace kalvo::platform
