// What a run's bookkeeping costs, measured through the run controller on the Qt event loop as
// the program drives it:
// - BM_TestVersusBenchmark: transforms per second per worker in test mode (a synchronous report
//   to the owner after every pass, a check and a fresh input every eleven passes) against the
//   benchmark's 150 timed passes (no report until the end), on the same processors, and the
//   gap between two passes of a round in each mode, which holds the report's round trip.
// - BM_TimerLateness: how late the 500 ms timer ticks while every processor runs a worker (the
//   window must stay responsive), and for comparison with no run. Qt keeps a repeating timer on
//   its schedule (a late tick is followed by a shorter interval) and lets a coarse timer fire up
//   to 5 % early or late, so both the intervals and the distance from the schedule are given.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

#include "cli/TextRunView.h"
#include "engine/FFTrun.h"
#include "engine/OwnerCalls.h"
#include "engine/PerformanceDiagram.h"
#include "engine/RunController.h"
#include "fft/FFT.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace kalvo;

void EnsureApplication() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "kalvo-bench";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }
}

int ProcessorCount() {
    return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}

// The first `count` processors of the machine, with a steady, safe temperature.
class FirstProcessors final : public RunProcessors {
  public:
    explicit FirstProcessors(int count) : mask_(count >= 32 ? ~0u : (1u << count) - 1) {}
    bool Detected() const override { return true; }
    std::uint32_t SystemAffinityMask() const override { return mask_; }
    std::uint32_t SelectedMask() const override { return mask_; }
    QString ShownName() const override { return QStringLiteral("processor"); }
    int ShownSpeedMHz() const override { return 0; }
    void MeasureShownSpeed() override {}
    double ShownTemperature() const override { return 50; }
    void ReadShownTemperature() override {}
    double ShownTjMax() const override { return 100; }
    bool ShownIsAMD() const override { return false; }
    int ShownCoreCount() const override { return 1; }
    double MaxTemperature() override { return 50; }
    int ThreadCount() const override { return 1; }

  private:
    std::uint32_t mask_;
};

// Start and end of every pass of one worker, written by the worker's thread only and read once
// the worker has ended.
struct PassLog {
    std::vector<std::pair<Clock::time_point, Clock::time_point>> passes;
};

// A controller with real workers on the first `count` processors, served by the application's
// event loop with the window's 500 ms timer.
class Rig {
  public:
    explicit Rig(int count) : processors_(count), diagram_(QSize(1, 1), Qt::white) {
        EnsureApplication();
        owner_.SetPostHook([this] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [this] { owner_.ProcessPending(); },
                Qt::QueuedConnection);
        });
        RunServices services;
        services.makeWorker = [this](WorkerHost& host, OwnerCalls& owner) {
            PassLog& log = logs_.emplace_back();
            log.passes.reserve(1 << 16);
            WorkerServices ws;
            ws.transform = [&log](const TComplex* src, TComplex* dst) {
                const Clock::time_point start = Clock::now();
                ForwardFFT(FFTrun::Level, src, dst, true);
                log.passes.emplace_back(start, Clock::now());
            };
            return std::make_unique<FFTrun>(host, owner, ws);
        };
        controller_ =
            std::make_unique<RunController>(view_, processors_, owner_, diagram_, services);
        controller_->Options().schedule = kSchedules.size() - 1;
    }

    RunController& Controller() { return *controller_; }
    // The workers of the latest run.
    std::deque<PassLog>& Logs() { return logs_; }
    void NewRun() { logs_.clear(); }

    // Serves the event loop; after every tick calls `tick` with the tick's time, and stops once
    // it returns true.
    void Serve(const std::function<bool(Clock::time_point)>& tick) {
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const Clock::time_point now = Clock::now();
            controller_->Timer1Timer();
            if (tick(now)) {
                QCoreApplication::exit(0);
            }
        });
        timer.start(500);
        QCoreApplication::exec();
    }

    // Until the end of the run has been processed.
    void ServeToTheEnd() {
        Serve([this](Clock::time_point) {
            return !controller_->RunActive() && controller_->Workers().empty();
        });
    }

  private:
    cli::TextRunView view_{nullptr};  // the logs are kept, nothing is printed
    FirstProcessors processors_;
    OwnerCallQueue owner_;
    PerformanceDiagram diagram_;
    std::deque<PassLog> logs_;
    std::unique_ptr<RunController> controller_;
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double Mean(const std::vector<double>& values) {
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

struct ModeFigures {
    std::vector<double> rates;        // transforms per second, one per worker and run
    std::vector<double> gapsUs;       // between two passes of a round
    std::vector<double> transformMs;  // one pass
    // Test mode: after a round's reference pass (the reference copy), and after its last pass
    // (the last report, the check, the next input, now and then the result line).
    std::vector<double> copyGapsUs, roundGapsUs;
};

void BM_TestVersusBenchmark(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    if (count > ProcessorCount()) {
        state.SkipWithError("not enough processors");
        return;
    }
    constexpr int kRounds = 3;
    constexpr auto kWarmUp = std::chrono::seconds(2);
    constexpr auto kWindow = std::chrono::seconds(8);
    ModeFigures test, bench;
    for (auto _ : state) {
        Rig rig(count);
        // Alternating, so that a change of the machine's load falls on both modes alike.
        for (int round = 0; round < kRounds; ++round) {
            rig.NewRun();
            rig.Controller().Benchmark1Click();
            rig.ServeToTheEnd();
            for (const PassLog& log : rig.Logs()) {
                const auto& p = log.passes;
                // The 150 timed passes follow the reference pass.
                bench.rates.push_back((p.size() - 1) / Seconds(p.back().second - p.front().second));
                for (std::size_t i = 1; i + 1 < p.size(); ++i) {
                    bench.gapsUs.push_back(Seconds(p[i + 1].first - p[i].second) * 1e6);
                    bench.transformMs.push_back(Seconds(p[i].second - p[i].first) * 1e3);
                }
            }

            rig.NewRun();
            rig.Controller().GoButtonClick();
            const Clock::time_point begin = Clock::now();
            Clock::time_point from{}, to{};
            rig.Serve([&](Clock::time_point now) {
                if (from == Clock::time_point{} && now - begin >= kWarmUp) {
                    from = now;
                } else if (from != Clock::time_point{} && now - from >= kWindow) {
                    to = now;
                    return true;
                }
                return false;
            });
            rig.Controller().GoButtonClick();  // STOP
            rig.ServeToTheEnd();
            for (const PassLog& log : rig.Logs()) {
                const auto& p = log.passes;
                const auto done = std::count_if(p.begin(), p.end(), [&](const auto& pass) {
                    return pass.second >= from && pass.second < to;
                });
                test.rates.push_back(done / Seconds(to - from));
                // A round is the reference pass and ten more; after passes 1 to 9 of a round
                // the worker only reports its count and looks at the pause gate.
                for (std::size_t i = 0; i + 1 < p.size(); ++i) {
                    const double gap = Seconds(p[i + 1].first - p[i].second) * 1e6;
                    const std::size_t position = i % 11;
                    (position == 0    ? test.copyGapsUs
                     : position == 10 ? test.roundGapsUs
                                      : test.gapsUs)
                        .push_back(gap);
                    test.transformMs.push_back(Seconds(p[i].second - p[i].first) * 1e3);
                }
            }
        }
    }
    const double testRate = Mean(test.rates), benchRate = Mean(bench.rates);
    state.counters["workers"] = count;
    state.counters["test FT/s per worker"] = testRate;
    state.counters["bench FT/s per worker"] = benchRate;
    state.counters["test slower %"] = (1 - testRate / benchRate) * 100;
    state.counters["pass ms (median)"] = Median(test.transformMs);
    state.counters["test gap us (median)"] = Median(test.gapsUs);
    state.counters["bench gap us (median)"] = Median(bench.gapsUs);
    state.counters["test copy gap us (median)"] = Median(test.copyGapsUs);
    state.counters["test round gap us (median)"] = Median(test.roundGapsUs);
    const double passUs = Median(test.transformMs) * 1e3;
    state.counters["report share %"] =
        (Median(test.gapsUs) - Median(bench.gapsUs)) / (passUs + Median(test.gapsUs)) * 100;
    // The same comparison from medians alone, which a busy machine disturbs far less than the
    // rates: a test round's eleven passes and their gaps against eleven benchmark passes.
    const double testRoundUs =
        11 * passUs + Median(test.copyGapsUs) + 9 * Median(test.gapsUs) + Median(test.roundGapsUs);
    const double benchRoundUs = 11 * (passUs + Median(bench.gapsUs));
    state.counters["test slower % (medians)"] = (1 - benchRoundUs / testRoundUs) * 100;
}
BENCHMARK(BM_TestVersusBenchmark)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// state.range(0): 1 = a test run on every processor, 0 = no run.
void BM_TimerLateness(benchmark::State& state) {
    const bool loaded = state.range(0) != 0;
    constexpr int kTicks = 60;     // 30 seconds
    std::vector<double> lateMs;    // each interval less 500 ms
    std::vector<double> behindMs;  // each tick against the first tick plus k times 500 ms
    for (auto _ : state) {
        Rig rig(ProcessorCount());
        if (loaded) {
            rig.Controller().GoButtonClick();
        }
        Clock::time_point first{}, previous{};
        int ticks = 0;
        rig.Serve([&](Clock::time_point now) {
            if (ticks == 0) {
                first = now;
            } else {
                lateMs.push_back(Seconds(now - previous) * 1e3 - 500);
                behindMs.push_back(Seconds(now - first) * 1e3 - 500.0 * ticks);
            }
            previous = now;
            return ++ticks > kTicks;
        });
        if (loaded) {
            rig.Controller().GoButtonClick();
            rig.ServeToTheEnd();
        }
    }
    state.counters["workers"] = loaded ? ProcessorCount() : 0;
    state.counters["ticks"] = static_cast<double>(lateMs.size());
    state.counters["late ms (mean)"] = Mean(lateMs);
    state.counters["late ms (max)"] = *std::max_element(lateMs.begin(), lateMs.end());
    state.counters["early ms (max)"] = -*std::min_element(lateMs.begin(), lateMs.end());
    state.counters["behind ms (mean)"] = Mean(behindMs);
    state.counters["behind ms (max)"] = *std::max_element(behindMs.begin(), behindMs.end());
}
BENCHMARK(BM_TimerLateness)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
