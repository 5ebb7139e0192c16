#pragma once

// The processor's time-stamp counter, and the clock rate the system records for a processor,
// which stands in when the counter cannot be used.

#include <cstdint>
#include <string>

namespace kalvo::platform {

class ProcessorClock {
  public:
    virtual ~ProcessorClock() = default;
    // Whether the precise clock and the time-stamp counter can both be read.
    virtual bool CounterAvailable() = 0;
    // The time-stamp counter of the processor the calling thread runs on.
    virtual std::uint64_t ReadTimeStampCounter() = 0;
    // The clock of `processor` in MHz as the system records it; 0 when it records none.
    virtual int RecordedMHz(int processor) = 0;
};

// RDTSC; the recorded clock is the highest cpufreq rate
// (sys/devices/system/cpu/cpuN/cpufreq/cpuinfo_max_freq, kHz), else the "cpu MHz" line of
// proc/cpuinfo, both under the file-system root `root`.
class SystemProcessorClock final : public ProcessorClock {
  public:
    explicit SystemProcessorClock(std::string root = "/");
    bool CounterAvailable() override;
    std::uint64_t ReadTimeStampCounter() override;
    int RecordedMHz(int processor) override;

  private:
    std::string root_;
};

}  // namespace kalvo::platform
