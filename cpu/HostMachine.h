#pragma once

// This machine behind the processor services: its own CPUID (pinning the calling thread), its
// processors and affinity, the time-stamp counter and recorded clock, the precise clock and
// thread priorities, the given hardware access and the kernel's temperature sensors. The
// file-system root (normally "/") is where /sys and /proc are read.

#include <memory>
#include <string>

#include "cpu/HostCpuidSource.h"
#include "cpu/ProcessorServices.h"

namespace kalvo::cpu {

class HostMachine {
  public:
    // `hardware` must outlive the machine.
    explicit HostMachine(HardwareAccess& hardware, const std::string& root = "/");
    ~HostMachine();
    HostMachine(const HostMachine&) = delete;
    HostMachine& operator=(const HostMachine&) = delete;

    ProcessorServices Services();

  private:
    HostCpuidSource cpuid_;
    platform::LinuxProcessorSet processors_;
    platform::SystemProcessorClock clock_;
    std::unique_ptr<platform::TemperatureSensors> sensors_;
    HardwareAccess& hardware_;
};

}  // namespace kalvo::cpu
