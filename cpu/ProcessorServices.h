#pragma once

// What processor detection and the processor records use of the machine, passed in so that a
// recorded dump or a test can stand in for this machine. Every member must be set and must
// outlive the TCPUInfo and the records built with it.

#include "cpu/CpuidSource.h"
#include "cpu/HardwareAccess.h"
#include "platform/Clock.h"
#include "platform/ProcessorClock.h"
#include "platform/ProcessorSet.h"
#include "platform/TemperatureSensors.h"
#include "platform/ThreadScheduler.h"

namespace kalvo::cpu {

struct ProcessorServices {
    CpuidSource* cpuid = nullptr;                        // raw registers, pinning
    platform::ProcessorSet* processors = nullptr;        // counts and affinity masks
    platform::ProcessorClock* processorClock = nullptr;  // time-stamp counter, recorded clock
    platform::Clock* clock = nullptr;                    // the precise counter (nanoseconds)
    platform::ThreadScheduler* scheduler = nullptr;      // priority and yield while measuring
    HardwareAccess* hardware = nullptr;                  // registers for temperatures
    platform::TemperatureSensors* sensors = nullptr;     // kernel sensors where registers fail
};

}  // namespace kalvo::cpu
