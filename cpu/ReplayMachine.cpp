/*
 * Replays a CpuidDump through the processor-service interfaces: pinning picks which dumped
 * processor CPUID reads, and the affinity masks cover exactly the dumped processors.
 */
#include "cpu/ReplayMachine.h"

#include <bit>
#include <cerrno>

namespace kalvo::cpu {

int ReplayCpuidSource::PinTo(std::uint32_t mask) {
    // The lowest set bit picks the processor, e.g. mask 0b1100 selects processor 2. A zero mask or
    // a processor beyond the dump is refused and leaves the current processor unchanged.
    const auto processor = static_cast<std::size_t>(std::countr_zero(mask));
    if (mask == 0 || processor >= dump_.processors.size()) {
        return EINVAL;
    }
    current_ = processor;
    return 0;
}

CpuidRegs ReplayCpuidSource::Query(std::uint32_t leaf, std::uint32_t subleaf) {
    return dump_.processors.at(current_).cpuid.Leaf(leaf, subleaf);
}

bool ReplayProcessorSet::ReadAffinityMasks(std::uint32_t& process, std::uint32_t& system) {
    const std::size_t count = dump_.processors.size();
    // The branch avoids shifting by 32 or more: 4 processors give 0xF, and 40 processors give all
    // 32 bits.
    process = count >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << count) - 1;
    system = process;
    return true;
}

ReplayMachine::ReplayMachine(CpuidDump dump) : dump_(std::move(dump)) {}

ProcessorServices ReplayMachine::Services() {
    ProcessorServices services;
    services.cpuid = &cpuid_;
    services.processors = &processors_;
    services.processorClock = &clock_;
    // The counter is never available, so the precise clock and priorities stay untouched.
    services.clock = &platform::DefaultClock();
    services.scheduler = &platform::DefaultThreadScheduler();
    services.hardware = &hardware_;
    services.sensors = &sensors_;
    return services;
}

}  // namespace kalvo::cpu
