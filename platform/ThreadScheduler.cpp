/*
 * Linux side of the scheduler interface. It uses pthread affinity, getpriority and setpriority on
 * single thread ids, and sched_yield, and DefaultThreadScheduler hands out one function-local
 * static instance.
 */
#include "platform/ThreadScheduler.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace kalvo::platform {

int LinuxThreadScheduler::SetAffinity(pthread_t thread, std::uint32_t mask) {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Each of the 32 mask bits maps to the processor of the same number, so mask 0x5 selects
    // processors 0 and 2.
    for (int cpu = 0; cpu < 32; ++cpu) {
        if (mask & (std::uint32_t{1} << cpu)) {
            CPU_SET(cpu, &set);
        }
    }
    return pthread_setaffinity_np(thread, sizeof(set), &set);
}

int LinuxThreadScheduler::Priority(pid_t tid) {
    // getpriority can legitimately return -1, so errno is cleared first; only a set errno marks
    // failure, which is reported as 0.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    return errno == 0 ? nice : 0;
}

bool LinuxThreadScheduler::SetPriority(pid_t tid, int nice) {
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0;
}

void LinuxThreadScheduler::Yield() {
    sched_yield();
}

ThreadScheduler& DefaultThreadScheduler() {
    static LinuxThreadScheduler scheduler;
    return scheduler;
}

pid_t CurrentThreadId() {
    return gettid();
}

}  // namespace kalvo::platform
