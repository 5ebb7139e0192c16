#pragma once

// The stress test's worker thread. In test mode it repeats rounds until asked to end: fresh
// random input, one reference transform, ten more passes of the same transform, and a bit for
// bit comparison of the last output with the reference; any difference is a computation error
// of the processor it is pinned to. In benchmark mode it runs one round of 150 passes as fast
// as it can and records how long it took. Everything it shows goes through synchronous calls
// to its owner (OwnerCalls + WorkerHost); it never touches the window itself.

#include <pthread.h>
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/OwnerCalls.h"
#include "engine/WorkerHost.h"
#include "fft/TComplex.h"
#include "platform/Clock.h"
#include "platform/ThreadScheduler.h"

namespace kalvo {

// What a worker uses of the system; tests replace any of them.
struct WorkerServices {
    // One pass: ForwardFFT(16, src, dst, normalize = true). Tests replace it to feed faults.
    using Transform = std::function<void(const TComplex* src, TComplex* dst)>;

    platform::Clock* clock = nullptr;                // default: the system clock
    platform::ThreadScheduler* scheduler = nullptr;  // default: the Linux scheduler
    Transform transform;                             // default: the kernel
};

class FFTrun {
  public:
    static constexpr std::int32_t Size = 65536;  // elements per buffer: the level-16 transform
    static constexpr std::uint16_t Level = 16;
    static constexpr int kTestPasses = 10;        // inner passes of a test round
    static constexpr int kBenchmarkPasses = 150;  // inner passes of the one benchmark round
    static constexpr std::uint32_t kResultIntervalMs = 4950;

    using Transform = WorkerServices::Transform;
    using Services = WorkerServices;

    // Allocates the buffers, fills the input and creates the thread, which waits for Resume.
    // `host` and `owner` must outlive the worker.
    FFTrun(WorkerHost& host, OwnerCalls& owner, Services services = {});
    // Asks the thread to end and waits for it, serving its synchronous calls meanwhile; must
    // run on the owner thread.
    ~FFTrun();

    FFTrun(const FFTrun&) = delete;
    FFTrun& operator=(const FFTrun&) = delete;

    // Pins the thread to `mask`; throws "Error setting thread affinity mask: <errno>".
    void SetAffinity(std::uint32_t mask);
    std::uint32_t AffinityMask() const { return affinityMask_; }
    // 1-based number of the lowest set bit of the mask; 32 for mask 0.
    int ThreadNumber() const { return ThreadNumberOf(affinityMask_); }
    static int ThreadNumberOf(std::uint32_t mask);

    void SetBenchmark(bool benchmark);
    bool Benchmark() const { return benchmark_; }
    void SetHighPriority(bool value);
    // Sets the thread's priority (a nice value) directly, whatever HighPriority says.
    void SetThreadPriority(int nice);
    bool HighPriority() const { return highPriority_.load(); }

    // Starts the thread the first time; afterwards ends a pause. Pause and resume are states:
    // any number of Suspend calls is undone by one Resume.
    void Resume();
    // Holds the thread before its next transform.
    void Suspend();
    bool Suspended() const { return paused_.load(); }

    void Terminate();
    bool Terminated() const { return terminated_.load(); }
    // From Resume until the body has ended.
    bool Running() const { return running_.load(); }
    // The thread body has ended (normally or by a failure).
    bool Finished() const { return finished_.load(); }
    // Owner thread: waits for the thread body to end, serving its calls meanwhile.
    void WaitFor();

    std::int32_t ElapsedMs() const { return elapsedMs_; }
    std::int32_t PassCount() const { return passCount_; }
    bool PassOK() const { return passOK_; }
    std::size_t BufferBytes() const { return Size * sizeof(TComplex); }
    const TComplex* InputBuffer() const { return input_.get(); }
    const TComplex* OutputBuffer() const { return output_.get(); }
    // Σ |x|² over the input ("values") and over the latest output ("FFT data"), summed in
    // extended precision in index order.
    Extended ValuesEnergy() const;
    Extended DataEnergy() const;

    // The benchmark's check, run on the owner thread after the worker has ended: forward
    // transform without normalisation, inverse transform, and every element back within the
    // round-trip tolerance. With `report`, writes a result line.
    bool VerifyRoundTrip(bool report);

    // The nice value a worker had before it raised its priority (one for all workers).
    static int SavedWorkerPriority();

  private:
    void ThreadMain(std::promise<pid_t>* started);
    void Execute();
    void ApplyPriority(bool on);
    void FillRandom();
    // Blocks while paused; false when the thread has been asked to end.
    bool PauseGate();
    // Runs `report` on the owner thread while this thread waits.
    void Synchronize(void (FFTrun::*report)());

    void ReportStarted();
    void ReportCount();
    void ReportResult();
    void ReportFinished();

    WorkerHost& host_;
    OwnerCalls& owner_;
    platform::Clock& clock_;
    platform::ThreadScheduler& scheduler_;
    Transform transform_;

    std::unique_ptr<TComplex[]> input_;
    std::unique_ptr<TComplex[]> output_;
    std::unique_ptr<TComplex[]> reference_;

    std::uint32_t affinityMask_ = 0;
    bool benchmark_ = false;
    std::atomic<bool> highPriority_{true};
    std::atomic<bool> running_{false};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> paused_{false};
    bool passOK_ = true;
    std::int32_t passCount_ = 0;
    std::int32_t elapsedMs_ = 0;

    // Start and pause gate.
    std::mutex gateMutex_;
    std::condition_variable gate_;
    bool started_ = false;
    bool destroying_ = false;

    pid_t tid_ = 0;
    std::thread thread_;
};

}  // namespace kalvo
