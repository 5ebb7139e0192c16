#pragma once

// CPUID of this machine's processors. Pinning moves the calling thread, so PinTo, Query and
// Unpin must all be called on the same thread.

#include <sched.h>

#include <optional>

#include "cpu/CpuidSource.h"
#include "platform/ThreadScheduler.h"

namespace kalvo::cpu {

class HostCpuidSource final : public CpuidSource {
  public:
    explicit HostCpuidSource(platform::ThreadScheduler& scheduler);
    ~HostCpuidSource() override;

    bool Supported() override;
    // Pins the calling thread to `mask` and yields so that it moves there; the first call
    // remembers the thread's previous processors.
    int PinTo(std::uint32_t mask) override;
    // Gives the calling thread its previous processors back and yields.
    void Unpin() override;
    CpuidRegs Query(std::uint32_t leaf, std::uint32_t subleaf) override;

  private:
    platform::ThreadScheduler& scheduler_;
    std::optional<cpu_set_t> saved_;
};

}  // namespace kalvo::cpu
