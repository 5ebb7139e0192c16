// Peak resident memory of a process that runs N test-mode workers for a few seconds:
//   kalvo-bench-memory N
// prints "workers N peak_rss_kib K". The worker needs no Qt, and this program loads none, so
// the figure is the worker's own footprint.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/FFTrun.h"
#include "engine/OwnerCalls.h"

namespace {

class SilentHost : public kalvo::WorkerHost {
  public:
    void WorkerStarted(const kalvo::FFTrun&) override {}
    void AddTransforms(int) override {}
    void WorkerResult(const kalvo::FFTrun&) override {}
    void WorkerFinished(const kalvo::FFTrun&) override {}
    void WorkerFailed(const kalvo::FFTrun&, const std::string&) override {}
    bool ErrorChecksEnabled() const override { return true; }
    bool ApplicationTerminating() const override { return false; }
};

long PeakRssKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 1;
    const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    kalvo::OwnerCallQueue owner;
    SilentHost host;
    std::vector<std::unique_ptr<kalvo::FFTrun>> workers;
    for (int i = 0; i < count; ++i) {
        workers.push_back(std::make_unique<kalvo::FFTrun>(host, owner));
        workers.back()->SetAffinity(1u << (i % cpus));
    }
    for (auto& w : workers)
        w->Resume();
    owner.ServeUntil([] { return false; }, std::chrono::seconds(3));
    for (auto& w : workers)
        w->Terminate();
    workers.clear();
    std::printf("workers %d peak_rss_kib %ld\n", count, PeakRssKiB());
    return 0;
}
