/*
 * Drives the stress worker's thread. The constructor starts the thread blocked at the gate, Resume
 * releases it into Execute, and Suspend, Terminate and the destructor steer it through the same
 * gate and atomic flags. Every report goes through Synchronize, so host_ is only called on the
 * owner thread while the worker waits. The destructor and WaitFor serve those calls, which lets a
 * blocked worker still reach its end.
 */
#include "engine/FFTrun.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/RandomGenerator.h"
#include "fft/FFT.h"

namespace kalvo {

namespace {

// Shared by every worker: each raise overwrites it, so a restore uses what the latest raise of any
// worker saved.
std::atomic<int> savedWorkerPriority{0};

void KernelTransform(const TComplex* src, TComplex* dst) {
    ForwardFFT(FFTrun::Level, src, dst, true);
}

Extended Energy(const TComplex* buffer, std::size_t count) {
    Extended sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += ComplexNormSqr(buffer[i]);
    }
    return sum;
}

}  // namespace

FFTrun::FFTrun(WorkerHost& host, OwnerCalls& owner, Services services)
    : host_(host),
      owner_(owner),
      clock_(services.clock ? *services.clock : platform::DefaultClock()),
      scheduler_(services.scheduler ? *services.scheduler : platform::DefaultThreadScheduler()),
      transform_(services.transform ? std::move(services.transform) : Transform(KernelTransform)),
      input_(new TComplex[Size]),
      output_(new TComplex[Size]),
      reference_(new TComplex[Size]) {
    FillRandom();
    std::promise<pid_t> started;
    std::future<pid_t> tid = started.get_future();
    thread_ = std::thread(&FFTrun::ThreadMain, this, &started);
    // Waits for the thread's id, so tid_ is valid for priority calls once the constructor returns.
    tid_ = tid.get();
}

FFTrun::~FFTrun() {
    Terminate();
    {
        std::lock_guard lock(gateMutex_);
        destroying_ = true;
        paused_ = false;
    }
    gate_.notify_all();
    // Serves owner calls before join, because the thread may be blocked in a report that only this
    // thread can run.
    WaitFor();
    thread_.join();
}

int FFTrun::ThreadNumberOf(std::uint32_t mask) {
    int number = 1;
    // Mask 0b100 shifts twice and gives 3; for mask 0 the loop stops at the cap and gives 32.
    while (number < 32 && (mask & 1u) == 0) {
        ++number;
        mask >>= 1;
    }
    return number;
}

void FFTrun::SetAffinity(std::uint32_t mask) {
    const int error = scheduler_.SetAffinity(thread_.native_handle(), mask);
    if (error != 0) {
        throw std::runtime_error("Error setting thread affinity mask: " + std::to_string(error));
    }
    affinityMask_ = mask;
    scheduler_.Yield();
}

void FFTrun::SetBenchmark(bool benchmark) {
    benchmark_ = benchmark;
}

void FFTrun::SetHighPriority(bool value) {
    // An unchanged setting does nothing; while a benchmark runs, Execute has raised the priority
    // whatever this flag says.
    if (highPriority_.exchange(value) == value) {
        return;
    }
    if (running_ && !benchmark_) {
        ApplyPriority(value);
    }
}

void FFTrun::ApplyPriority(bool on) {
    if (on) {
        savedWorkerPriority = scheduler_.Priority(tid_);
        // Without the privilege to raise it the worker keeps its priority.
        scheduler_.SetPriority(tid_, static_cast<int>(platform::ThreadPriority::AboveNormal));
    } else {
        scheduler_.SetPriority(tid_, savedWorkerPriority);
    }
    scheduler_.Yield();
}

void FFTrun::SetThreadPriority(int nice) {
    scheduler_.SetPriority(tid_, nice);
}

int FFTrun::SavedWorkerPriority() {
    return savedWorkerPriority;
}

void FFTrun::Resume() {
    {
        std::lock_guard lock(gateMutex_);
        if (!started_) {
            // Running from here on, not only once the thread gets to its body: an owner that
            // asks right after starting it must not take it for finished.
            running_ = true;
        }
        started_ = true;
        paused_ = false;
    }
    gate_.notify_all();
}

void FFTrun::Suspend() {
    paused_ = true;
}

void FFTrun::Terminate() {
    terminated_ = true;
    gate_.notify_all();
}

bool FFTrun::PauseGate() {
    if (paused_) {
        std::unique_lock lock(gateMutex_);
        gate_.wait(lock, [this] { return !paused_ || terminated_; });
    }
    return !terminated_;
}

void FFTrun::WaitFor() {
    owner_.ServeUntil([this] { return finished_.load(); });
}

void FFTrun::FillRandom() {
    kalvo::FillRandom(clock_.UtcMillisecondOfDay(), input_.get(), Size);
}

void FFTrun::ThreadMain(std::promise<pid_t>* started) {
    started->set_value(platform::CurrentThreadId());
    bool run;
    {
        std::unique_lock lock(gateMutex_);
        gate_.wait(lock, [this] { return started_ || destroying_; });
        run = started_;
    }
    if (run) {
        try {
            Execute();
        } catch (const std::exception& e) {
            const std::string message = e.what();
            owner_.RunOnOwner([&] { host_.WorkerFailed(*this, message); });
        } catch (...) {
            owner_.RunOnOwner([&] { host_.WorkerFailed(*this, "unknown error"); });
        }
    }
    // Set on every path, also for a thread the destructor released before it started; Wake makes a
    // waiting ServeUntil read it again.
    finished_ = true;
    owner_.Wake();
}

void FFTrun::Execute() {
    const bool raise = highPriority_ || benchmark_;
    if (raise) {
        ApplyPriority(true);
    }
    passOK_ = true;
    running_ = true;
    // Clears running_ and restores the priority also when the body throws on its way to
    // ThreadMain.
    struct Guard {
        FFTrun& self;
        ~Guard() {
            self.running_ = false;
            if (self.highPriority_ || self.benchmark_) {
                self.ApplyPriority(false);
            }
        }
    } guard{*this};

    Synchronize(&FFTrun::ReportStarted);
    // The reference pass counts too, so in test mode a round's first ReportCount adds 2 and each
    // later one adds 1; in benchmark mode nothing resets the count and it ends at 151.
    passCount_ = 0;
    const std::uint32_t startTick = clock_.TickCount();
    std::uint32_t lastReportTick = 0;
    const int passes = benchmark_ ? kBenchmarkPasses : kTestPasses;
    do {
        FillRandom();
        transform_(input_.get(), output_.get());
        ++passCount_;
        std::copy_n(output_.get(), Size, reference_.get());
        for (int i = 0; i < passes; ++i) {
            const bool goOn = PauseGate();
            // A benchmark never breaks here: it ignores termination and application shutdown until
            // all 150 passes have run.
            if (!benchmark_ && (!goOn || host_.ApplicationTerminating())) {
                break;
            }
            transform_(input_.get(), output_.get());
            ++passCount_;
            if (!benchmark_) {
                Synchronize(&FFTrun::ReportCount);
            }
        }
        passOK_ = true;
        if (!benchmark_) {
            if (host_.ErrorChecksEnabled()) {
                for (std::int32_t i = 0; i < Size; ++i) {
                    if (!ComplexSame(reference_[i], output_[i], true)) {
                        passOK_ = false;
                        break;
                    }
                }
            }
            const std::uint32_t now = clock_.TickCount();
            // The unsigned difference survives a tick wrap; a failed round reports at once,
            // otherwise at most one result goes out per 4950 ms.
            if (!passOK_ || now - lastReportTick > kResultIntervalMs) {
                lastReportTick = now;
                Synchronize(&FFTrun::ReportResult);
            }
        }
        PauseGate();
    } while (!terminated_ && !benchmark_);
    elapsedMs_ = static_cast<std::int32_t>(clock_.TickCount() - startTick);
    Synchronize(&FFTrun::ReportFinished);
}

void FFTrun::Synchronize(void (FFTrun::*report)()) {
    owner_.RunOnOwner([this, report] { (this->*report)(); });
}

void FFTrun::ReportStarted() {
    host_.WorkerStarted(*this);
}

// Runs on the owner thread while the worker waits in Synchronize, so this reset cannot race with
// its increments.
void FFTrun::ReportCount() {
    host_.AddTransforms(passCount_);
    passCount_ = 0;
}

void FFTrun::ReportResult() {
    host_.WorkerResult(*this);
}

void FFTrun::ReportFinished() {
    host_.WorkerFinished(*this);
}

Extended FFTrun::ValuesEnergy() const {
    return Energy(input_.get(), Size);
}

Extended FFTrun::DataEnergy() const {
    return Energy(output_.get(), Size);
}

// Overwrites output_ and reference_, then compares the inverse result with the untouched input_.
bool FFTrun::VerifyRoundTrip(bool report) {
    ForwardFFT(Level, input_.get(), output_.get(), false);
    InverseFFT(Level, output_.get(), reference_.get());
    passOK_ = true;
    for (std::int32_t i = 0; i < Size; ++i) {
        if (!ComplexSame(reference_[i], input_[i], false)) {
            passOK_ = false;
            break;
        }
    }
    if (report) {
        Synchronize(&FFTrun::ReportResult);
    }
    return passOK_;
}

}  // namespace kalvo
