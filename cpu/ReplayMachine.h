#pragma once

// A recorded dump standing in for this machine: the dump's logical processors are the
// process's processors, CPUID reads the dump's registers of the processor pinned to, the clock
// is the one the dump states (0 when it states none), and the dump's MSR values stand in for
// the hardware-access library. There are no kernel sensors.

#include "cpu/CpuidDump.h"
#include "cpu/DumpHardwareAccess.h"
#include "cpu/ProcessorServices.h"

namespace kalvo::cpu {

class ReplayCpuidSource final : public CpuidSource {
  public:
    explicit ReplayCpuidSource(const CpuidDump& dump) : dump_(dump) {}
    bool Supported() override { return true; }
    // EINVAL for a processor the dump does not hold.
    int PinTo(std::uint32_t mask) override;
    void Unpin() override { current_ = 0; }
    CpuidRegs Query(std::uint32_t leaf, std::uint32_t subleaf) override;

  private:
    const CpuidDump& dump_;
    std::size_t current_ = 0;  // before any pinning: the first processor
};

class ReplayProcessorSet final : public platform::ProcessorSet {
  public:
    explicit ReplayProcessorSet(const CpuidDump& dump) : dump_(dump) {}
    int ConfiguredCount() override { return static_cast<int>(dump_.processors.size()); }
    bool ReadAffinityMasks(std::uint32_t& process, std::uint32_t& system) override;

  private:
    const CpuidDump& dump_;
};

// No usable counter, so the records take the clock the dump states.
class ReplayProcessorClock final : public platform::ProcessorClock {
  public:
    explicit ReplayProcessorClock(const CpuidDump& dump) : dump_(dump) {}
    bool CounterAvailable() override { return false; }
    std::uint64_t ReadTimeStampCounter() override { return 0; }
    int RecordedMHz(int) override { return dump_.statedMHz; }

  private:
    const CpuidDump& dump_;
};

class ReplayMachine {
  public:
    explicit ReplayMachine(CpuidDump dump);
    ReplayMachine(const ReplayMachine&) = delete;
    ReplayMachine& operator=(const ReplayMachine&) = delete;

    const CpuidDump& Dump() const { return dump_; }
    ProcessorServices Services();

  private:
    CpuidDump dump_;
    ReplayCpuidSource cpuid_{dump_};
    ReplayProcessorSet processors_{dump_};
    ReplayProcessorClock clock_{dump_};
    DumpHardwareAccess hardware_{dump_};
    platform::NoTemperatureSensors sensors_;
};

}  // namespace kalvo::cpu
