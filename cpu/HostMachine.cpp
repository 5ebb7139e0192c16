/*
 * Builds the live-machine services: the constructor ties the CPUID source to the default scheduler
 * and reads processors, clock and hwmon sensors under `root`. Services hands out pointers to these
 * members, so they stay valid only while the machine lives.
 */
#include "cpu/HostMachine.h"

#include "platform/HwmonSensors.h"

namespace kalvo::cpu {

HostMachine::HostMachine(HardwareAccess& hardware, const std::string& root)
    : cpuid_(platform::DefaultThreadScheduler()),
      processors_(root),
      clock_(root),
      sensors_(std::make_unique<platform::HwmonSensors>(root)),
      hardware_(hardware) {}

HostMachine::~HostMachine() = default;

ProcessorServices HostMachine::Services() {
    ProcessorServices services;
    services.cpuid = &cpuid_;
    services.processors = &processors_;
    services.processorClock = &clock_;
    services.clock = &platform::DefaultClock();
    services.scheduler = &platform::DefaultThreadScheduler();
    services.hardware = &hardware_;
    services.sensors = sensors_.get();
    return services;
}

}  // namespace kalvo::cpu
