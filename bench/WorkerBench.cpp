// Throughput of real test-mode workers: one alone, then one per logical processor, each pinned
// to its own processor. The per-worker rate of the second should stay close to the first.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/FFTrun.h"
#include "engine/OwnerCalls.h"

namespace {

// Totals the transforms the workers report, and counts as errors both failed passes and worker
// failures.
class CountingHost : public kalvo::WorkerHost {
  public:
    long transforms = 0;
    void WorkerStarted(const kalvo::FFTrun&) override {}
    void AddTransforms(int count) override { transforms += count; }
    void WorkerResult(const kalvo::FFTrun& worker) override { errors += !worker.PassOK(); }
    void WorkerFinished(const kalvo::FFTrun&) override {}
    void WorkerFailed(const kalvo::FFTrun&, const std::string&) override { ++errors; }
    bool ErrorChecksEnabled() const override { return true; }
    bool ApplicationTerminating() const override { return false; }
    int errors = 0;
};

// An argument of 0 means one worker per online processor. Worker cpu is pinned to processor cpu
// alone through its bit in the affinity mask.
void BM_Workers(benchmark::State& state) {
    const int count = state.range(0) == 0 ? static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN))
                                          : static_cast<int>(state.range(0));
    double perWorker = 0;
    for (auto _ : state) {
        kalvo::OwnerCallQueue owner;
        CountingHost host;
        std::vector<std::unique_ptr<kalvo::FFTrun>> workers;
        for (int cpu = 0; cpu < count; ++cpu) {
            workers.push_back(std::make_unique<kalvo::FFTrun>(host, owner));
            workers.back()->SetAffinity(1u << cpu);
        }
        // Let every worker build its start-up state before counting.
        for (auto& w : workers)
            w->Resume();
        owner.ServeUntil([] { return false; }, std::chrono::seconds(1));
        // Transforms reported during the warm-up second are subtracted from the total.
        const long before = host.transforms;
        const auto start = std::chrono::steady_clock::now();
        owner.ServeUntil([] { return false; }, std::chrono::seconds(8));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The measured elapsed time is used rather than a nominal 8 s. For example, 4 workers
        // reporting 32000 transforms in 8 s give 1000 FT/s per worker.
        perWorker = (host.transforms - before) / seconds / count;
        // The workers are stopped and destroyed before their error count is judged.
        for (auto& w : workers)
            w->Terminate();
        workers.clear();
        if (host.errors != 0)
            state.SkipWithError("computation errors");
    }
    state.counters["workers"] = count;
    state.counters["FT/s per worker"] = perWorker;
}
// The run is one worker alone, then all processors. A single iteration of about 9 s is enough, and
// real time is used because the work runs on other threads.
BENCHMARK(BM_Workers)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
