#pragma once

// Test doubles for the worker: a host that records what it is told, a clock the test moves,
// a scheduler that records instead of pinning, and transforms that count their passes.

#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "engine/FFTrun.h"
#include "engine/TextWorkerHost.h"
#include "tests/QStringPrinting.h"

namespace kalvo::test {

class RecordingHost : public TextWorkerHost {
  public:
    // Everything the worker did on the owner's side, in order: "run: ...", "result: ...",
    // "count: N", "error", "clear", "failed N: ...".
    std::vector<std::string> events;
    std::vector<int> counts;
    std::atomic<bool> errorChecks{true};
    std::atomic<bool> terminating{false};
    std::function<void()> onCount;  // runs inside each count report

    void AddRunLine(const QString& line) override {
        events.push_back("run: " + line.toStdString());
    }
    void AddResultLine(const QString& line) override {
        events.push_back("result: " + line.toStdString());
    }
    void AddTransforms(int count) override {
        counts.push_back(count);
        events.push_back("count: " + std::to_string(count));
        if (onCount)
            onCount();
    }
    void CountError() override { events.push_back("error"); }
    void ClearRunActive() override { events.push_back("clear"); }
    void WorkerFailed(const FFTrun& worker, const std::string& message) override {
        events.push_back("failed " + std::to_string(worker.ThreadNumber()) + ": " + message);
    }
    bool ErrorChecksEnabled() const override { return errorChecks; }
    bool ApplicationTerminating() const override { return terminating; }

    std::vector<std::string> ResultLines() const {
        std::vector<std::string> lines;
        for (const auto& e : events) {
            if (e.rfind("result: ", 0) == 0)
                lines.push_back(e.substr(8));
        }
        return lines;
    }
};

class ManualClock : public platform::Clock {
  public:
    std::atomic<std::uint32_t> tick{100000};
    std::uint32_t TickCount() override { return tick; }
    std::uint64_t PreciseNanoseconds() override { return std::uint64_t{tick} * 1000000u; }
    std::uint32_t UtcMillisecondOfDay() override { return 12345; }
};

class RecordingScheduler : public platform::ThreadScheduler {
  public:
    std::mutex mutex;
    std::vector<std::uint32_t> affinities;
    std::vector<int> priorities;  // every SetPriority, in order
    int current = 0;
    int refuseAffinityWith = 0;

    int SetAffinity(pthread_t, std::uint32_t mask) override {
        std::lock_guard lock(mutex);
        affinities.push_back(mask);
        return refuseAffinityWith;
    }
    int Priority(pid_t) override {
        std::lock_guard lock(mutex);
        return current;
    }
    bool SetPriority(pid_t, int nice) override {
        std::lock_guard lock(mutex);
        priorities.push_back(nice);
        current = nice;
        return true;
    }
    void Yield() override {}
    std::vector<int> Priorities() {
        std::lock_guard lock(mutex);
        return priorities;
    }
};

}  // namespace kalvo::test
