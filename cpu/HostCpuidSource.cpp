#include "cpu/HostCpuidSource.h"

#include <cpuid.h>
#include <pthread.h>
#include <x86intrin.h>

namespace kalvo::cpu {

HostCpuidSource::HostCpuidSource(platform::ThreadScheduler& scheduler) : scheduler_(scheduler) {}

HostCpuidSource::~HostCpuidSource() {
    Unpin();
}

bool HostCpuidSource::Supported() {
    // The ID flag (bit 21) of the flags register can be changed only on processors with CPUID.
    constexpr unsigned long long kIdFlag = 0x200000u;
    const unsigned long long before = __readeflags();
    __writeeflags(before ^ kIdFlag);
    const unsigned long long after = __readeflags();
    __writeeflags(before);
    return ((before ^ after) & kIdFlag) != 0;
}

int HostCpuidSource::PinTo(std::uint32_t mask) {
    if (!saved_) {
        cpu_set_t current;
        CPU_ZERO(&current);
        if (const int error = pthread_getaffinity_np(pthread_self(), sizeof(current), &current)) {
            return error;
        }
        saved_ = current;
    }
    const int error = scheduler_.SetAffinity(pthread_self(), mask);
    scheduler_.Yield();
    return error;
}

void HostCpuidSource::Unpin() {
    if (!saved_) {
        return;
    }
    // Restoring the thread's own earlier set cannot be refused unless processors went offline;
    // the thread then keeps the last pinning, which is still a valid place to run.
    pthread_setaffinity_np(pthread_self(), sizeof(*saved_), &*saved_);
    saved_.reset();
    scheduler_.Yield();
}

CpuidRegs HostCpuidSource::Query(std::uint32_t leaf, std::uint32_t subleaf) {
    CpuidRegs regs;
    __cpuid_count(leaf, subleaf, regs.eax, regs.ebx, regs.ecx, regs.edx);
    return regs;
}

}  // namespace kalvo::cpu
