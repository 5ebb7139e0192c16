#pragma once

#include <pthread.h>
#include <sys/types.h>

#include <cstdint>

namespace kalvo::platform {

// Thread priorities as nice values of one thread. Linux schedules threads by their own nice
// value; raising a thread above normal needs CAP_SYS_NICE and is otherwise refused.
enum class ThreadPriority : int {
    TimeCritical = -20,
    Highest = -10,
    AboveNormal = -5,
    Normal = 0,
    BelowNormal = 5,
};

// Placement and priority of threads: the operating system's side of the worker threads.
class ThreadScheduler {
  public:
    virtual ~ThreadScheduler() = default;
    // Pins `thread` to the logical processors of `mask` (bit n = processor n). Returns 0 or the
    // error number of the refusal.
    virtual int SetAffinity(pthread_t thread, std::uint32_t mask) = 0;
    // The nice value of the thread with kernel id `tid`.
    virtual int Priority(pid_t tid) = 0;
    // Sets the nice value of thread `tid`; returns false when the system refused (no
    // privilege to raise it). A refusal leaves the priority as it was.
    virtual bool SetPriority(pid_t tid, int nice) = 0;
    // Gives up the rest of the time slice.
    virtual void Yield() = 0;
};

class LinuxThreadScheduler final : public ThreadScheduler {
  public:
    int SetAffinity(pthread_t thread, std::uint32_t mask) override;
    int Priority(pid_t tid) override;
    bool SetPriority(pid_t tid, int nice) override;
    void Yield() override;
};

ThreadScheduler& DefaultThreadScheduler();

// Kernel id of the calling thread.
pid_t CurrentThreadId();

}  // namespace kalvo::platform
