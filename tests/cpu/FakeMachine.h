/*
 * In-memory doubles for every processor service, grouped by FakeMachine, which hands out their
 * addresses through Services(). Tests script behaviour by setting public fields beforehand and
 * read the recording fields (pinned, unpinCount, recordedAsked, requested, yields, writes)
 * afterwards. FakeCpuidSource answers queries from the record that the last successful PinTo
 * selected. FakeProcessorClock derives its counter from ManualClock's `now` and `step`, so its
 * value depends on how many precise readings have already been taken. FakeMachine starts with the
 * hardware reporting its driver as not loaded.
 */
#pragma once

// A machine made of test doubles: CPUID records per processor, affinity masks, a manual clock,
// a scripted time-stamp counter, a recording scheduler, hardware registers and sensors.

#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "cpu/ProcessorServices.h"

namespace kalvo::cpu::test {

// Serves one CpuidRecord per processor and picks the record by the single-bit mask that was last
// pinned.
class FakeCpuidSource final : public CpuidSource {
  public:
    std::vector<CpuidRecord> processors;
    bool supported = true;
    // A mask listed here is refused with its number before any processor lookup, even when it
    // names an existing processor.
    std::map<std::uint32_t, int> refusedMasks;  // mask -> error number
    // Every PinTo mask is appended here, whether it is refused or accepted.
    std::vector<std::uint32_t> pinned;
    int unpinCount = 0;

    bool Supported() override { return supported; }
    // Returns 0 only for a mask with exactly the bit of an existing record. For example, 0x4
    // selects processor 2 when three records exist. Multi-bit masks such as 0x3, and bits beyond
    // the records, give EINVAL and leave the current processor unchanged.
    int PinTo(std::uint32_t mask) override {
        pinned.push_back(mask);
        if (const auto it = refusedMasks.find(mask); it != refusedMasks.end()) {
            return it->second;
        }
        for (std::size_t i = 0; i < processors.size(); ++i) {
            if (mask == std::uint32_t{1} << i) {
                current_ = i;
                return 0;
            }
        }
        return EINVAL;
    }
    void Unpin() override {
        ++unpinCount;
        // After unpinning, queries read the first record again.
        current_ = 0;
    }
    CpuidRegs Query(std::uint32_t leaf, std::uint32_t subleaf) override {
        // vector::at throws std::out_of_range when no records have been set.
        return processors.at(current_).Leaf(leaf, subleaf);
    }

  private:
    // Index into `processors`; changed only by PinTo and Unpin.
    std::size_t current_ = 0;
};

// By default two processors are configured, and both are set in the process and system masks
// (0x3).
class FakeProcessorSet final : public platform::ProcessorSet {
  public:
    int configured = 2;
    std::uint32_t process = 0x3;
    std::uint32_t system = 0x3;
    bool readable = true;

    int ConfiguredCount() override { return configured; }
    // When `readable` is false, the output masks are left untouched.
    bool ReadAffinityMasks(std::uint32_t& processMask, std::uint32_t& systemMask) override {
        if (!readable) {
            return false;
        }
        processMask = process;
        systemMask = system;
        return true;
    }
};

// Each reading of the precise clock advances it by `step` nanoseconds; a reading after
// `failAfter` readings throws.
class ManualClock final : public platform::Clock {
  public:
    std::uint64_t now = 0;
    std::uint64_t step = 1000;
    int readings = 0;
    // With failAfter = 2, the first two readings return 0 and 1000 and the third throws. Failed
    // readings are not counted in `readings`. When unset, it never throws.
    std::optional<int> failAfter;

    // Converts nanoseconds to milliseconds, truncated to 32 bits. It neither advances the clock
    // nor counts as a reading.
    std::uint32_t TickCount() override { return static_cast<std::uint32_t>(now / 1000000); }
    std::uint64_t PreciseNanoseconds() override {
        if (failAfter && readings >= *failAfter) {
            throw std::runtime_error("clock failed");
        }
        ++readings;
        // The value before the step is returned, so by default the first reading is 0.
        const std::uint64_t value = now;
        now += step;
        return value;
    }
    std::uint32_t UtcMillisecondOfDay() override { return 0; }
};

// The time-stamp counter runs at `kilohertz` against the manual clock's time.
class FakeProcessorClock final : public platform::ProcessorClock {
  public:
    // Holds a reference to the clock. FakeMachine declares `clock` before `processorClock`, so the
    // clock is built first.
    explicit FakeProcessorClock(const ManualClock& clock) : clock_(clock) {}
    bool available = true;
    std::uint64_t tscBase = 0;
    std::uint64_t kilohertz = 3000000;
    std::map<int, int> recorded;  // processor -> MHz
    // Each processor asked for, in call order, including processors with no recorded value.
    std::vector<int> recordedAsked;

    bool CounterAvailable() override { return available; }
    std::uint64_t ReadTimeStampCounter() override {
        // The clock has already moved on past the reading this one pairs with.
        const std::uint64_t elapsed = clock_.now - clock_.step;
        // Counter = tscBase + elapsed ns × kHz / 1,000,000. For example, after readings at 0 and
        // 1000 ns, `now` is 2000 and elapsed is 1000, so at 3,000,000 kHz the counter is 3000.
        return tscBase + elapsed * kilohertz / 1000000;
    }
    int RecordedMHz(int processor) override {
        recordedAsked.push_back(processor);
        const auto it = recorded.find(processor);
        // A processor without an entry reads 0 MHz.
        return it == recorded.end() ? 0 : it->second;
    }

  private:
    const ManualClock& clock_;
};

// Nice values per thread; values below `lowestAllowed` are refused.
class RecordingScheduler final : public platform::ThreadScheduler {
  public:
    int lowestAllowed = -20;
    int current = 0;
    std::vector<int> requested;
    int yields = 0;

    // Affinity requests always succeed and are not recorded.
    int SetAffinity(pthread_t, std::uint32_t) override { return 0; }
    int Priority(pid_t) override { return current; }
    // Every requested nice value is logged. With lowestAllowed = -5, asking for -10 returns false
    // and leaves `current` as it was.
    bool SetPriority(pid_t, int nice) override {
        requested.push_back(nice);
        if (nice < lowestAllowed) {
            return false;
        }
        current = nice;
        return true;
    }
    void Yield() override { ++yields; }
};

// Model-specific registers per processor and PCI devices with their configuration dwords.
class FakeHardware final : public HardwareAccess {
  public:
    // FakeMachine's constructor sets this to false.
    bool loaded = true;
    std::map<std::pair<std::uint32_t, int>, std::uint64_t> msrs;  // (register, processor)
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::uint32_t> devices;  // ids -> address
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> config;   // (addr, reg)
    bool writable = true;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> writes;  // (reg, value)

    bool DriverLoaded() const override { return loaded; }
    // Only a mask with exactly one of the low 32 bits set selects a processor. The stored 64-bit
    // value is split into halves: 0x0000000188330000 gives eax 0x88330000 and edx 1. Any other
    // mask, or a missing entry, returns false and leaves the outputs untouched.
    bool RdmsrTx(std::uint32_t index, std::uint32_t& eax, std::uint32_t& edx,
                 std::uint32_t mask) override {
        for (int cpu = 0; cpu < 32; ++cpu) {
            if (mask == std::uint32_t{1} << cpu) {
                const auto it = msrs.find({index, cpu});
                if (it == msrs.end()) {
                    return false;
                }
                eax = static_cast<std::uint32_t>(it->second);
                edx = static_cast<std::uint32_t>(it->second >> 32);
                return true;
            }
        }
        return false;
    }
    std::uint32_t FindPciDeviceById(std::uint16_t vendor, std::uint16_t device,
                                    std::uint8_t) override {
        const auto it = devices.find({vendor, device});
        // The index argument is ignored, so each vendor/device pair maps to a single address.
        return it == devices.end() ? kNoPciDevice : it->second;
    }
    bool WritePciConfigDwordEx(std::uint32_t address, std::uint32_t reg,
                               std::uint32_t value) override {
        // Writes are logged even when they fail. Success needs `writable` and an existing config
        // entry, and the stored dword is not changed.
        writes.emplace_back(reg, value);
        return writable && config.count({address, reg}) != 0;
    }
    bool ReadPciConfigDwordEx(std::uint32_t address, std::uint32_t reg,
                              std::uint32_t& value) override {
        const auto it = config.find({address, reg});
        if (it == config.end()) {
            return false;
        }
        value = it->second;
        return true;
    }
};

class FakeSensors final : public platform::TemperatureSensors {
  public:
    // A processor without an entry yields no reading.
    std::map<int, platform::SensorReading> readings;  // processor -> reading
    std::optional<platform::SensorReading> PackageTemperature(int processor) override {
        const auto it = readings.find(processor);
        return it == readings.end() ? std::nullopt : std::optional(it->second);
    }
};

struct FakeMachine {
    FakeCpuidSource cpuid;
    FakeProcessorSet processors;
    ManualClock clock;
    FakeProcessorClock processorClock{clock};
    RecordingScheduler scheduler;
    FakeHardware hardware;
    FakeSensors sensors;

    FakeMachine() { hardware.loaded = false; }

    // Positional aggregate initialisation. The pointers stay valid only while this FakeMachine
    // lives.
    ProcessorServices Services() {
        return {&cpuid, &processors, &processorClock, &clock, &scheduler, &hardware, &sensors};
    }
    // Processors 0..count-1, the record of each made by `make(index)`; all usable.
    void SetProcessors(int count, const std::function<CpuidRecord(int)>& make) {
        // Replaces any earlier records. The masks get the low `count` bits, so count 3 gives 0x7.
        // Counts of 32 or more take all bits, because shifting a 32-bit one by 32 is undefined.
        cpuid.processors.clear();
        for (int i = 0; i < count; ++i) {
            cpuid.processors.push_back(make(i));
        }
        processors.configured = count;
        processors.process = processors.system =
            count >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << count) - 1;
    }
};

}  // namespace kalvo::cpu::test
