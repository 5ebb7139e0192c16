/*
 * Tests ScoreBenchmark and RoundHalfEven. The fixture runs real FFTrun workers to completion on a
 * manual clock, and each transform advances that clock by a fixed number of milliseconds, so run
 * times are exact. ScoreBenchmark walks the workers from the last to the first and checks each one
 * through a verifier callback. For each worker it adds seven points per transform per second and
 * logs a line. It always empties the worker vector, and it returns kFailedBenchmark as soon as one
 * verification fails.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLocale>
#include <chrono>
#include <cmath>
#include <set>

#include "WorkerTestSupport.h"
#include "engine/BenchmarkScore.h"
#include "engine/OwnerCalls.h"

namespace kalvo {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

class BenchmarkScoreTest : public ::testing::Test {
  protected:
    // The English locale fixes the decimal point in texts such as 99.3.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // A finished benchmark worker on processor `cpu` whose 151 passes took `msPerPass` each.
    void AddWorker(int cpu, std::uint32_t msPerPass, bool benchmark = true) {
        clocks.push_back(std::make_unique<test::ManualClock>());
        test::ManualClock& clock = *clocks.back();
        WorkerServices services;
        services.clock = &clock;
        services.scheduler = &scheduler;
        // Copies input to output unchanged and advances the worker's own clock. So 151 passes at 8
        // ms take 1208 ms.
        services.transform = [&clock, msPerPass](const TComplex* src, TComplex* dst) {
            std::copy_n(src, FFTrun::Size, dst);
            clock.tick += msPerPass;
        };
        auto worker = std::make_unique<FFTrun>(host, owner, services);
        worker->SetAffinity(1u << cpu);
        worker->SetBenchmark(benchmark);
        // A test-mode worker ends itself at its first count callback, so it finishes without a
        // timed run.
        if (!benchmark)
            host.onCount = [w = worker.get()] { w->Terminate(); };
        worker->Resume();
        // Owner calls are served on this thread until the worker finishes, giving up after 30 s.
        ASSERT_TRUE(owner.ServeUntil([&] { return worker->Finished(); }, 30s));
        workers.push_back(std::move(worker));
    }

    OwnerCallQueue owner;
    test::RecordingHost host;
    test::RecordingScheduler scheduler;
    std::vector<std::unique_ptr<test::ManualClock>> clocks;
    std::vector<std::unique_ptr<FFTrun>> workers;
    QStringList lines;
    std::function<void(const QString&)> addLine = [this](const QString& l) { lines << l; };
};

TEST_F(BenchmarkScoreTest, SevenPointsPerTransformPerSecondFromTheLastWorkerToTheFirst) {
    AddWorker(0, 8);   // 1208 ms
    AddWorker(1, 10);  // 1510 ms
    std::vector<int> verified;
    const double total = ScoreBenchmark(workers, addLine, [&](FFTrun& w) {
        verified.push_back(w.ThreadNumber());
        return true;
    });
    // Thread numbers are processor plus one. 150 transforms in 1510 ms is 99.34 per second and in
    // 1208 ms is 124.17, and each rate is worth 7 points.
    const double expected =
        7 * static_cast<double>(150000.0L / 1510) + 7 * static_cast<double>(150000.0L / 1208);
    EXPECT_DOUBLE_EQ(total, expected);
    EXPECT_THAT(verified, ElementsAre(2, 1));
    EXPECT_THAT(lines, ElementsAre("Thread 2 completed 150 Complex/d16 FFT-s by 99.3 FT/s",
                                   "Thread 1 completed 150 Complex/d16 FFT-s by 124.2 FT/s"));
    EXPECT_TRUE(workers.empty());
}

TEST_F(BenchmarkScoreTest, OneFailedRoundTripFailsTheWholeBenchmark) {
    AddWorker(0, 8);
    AddWorker(1, 8);
    AddWorker(2, 8);
    std::vector<int> verified;
    const double total = ScoreBenchmark(workers, addLine, [&](FFTrun& w) {
        verified.push_back(w.ThreadNumber());
        return w.ThreadNumber() != 2;
    });
    EXPECT_EQ(total, kFailedBenchmark);
    // Checking stops at the first failure, thread 2. Only thread 3 logged a line before it.
    EXPECT_THAT(verified, ElementsAre(3, 2));  // the first worker is no longer verified
    EXPECT_EQ(lines.size(), 1);
    EXPECT_TRUE(workers.empty());
}

TEST_F(BenchmarkScoreTest, TestWorkersAreFreedButNotScored) {
    AddWorker(0, 8, false);
    // Test-mode workers add nothing to the score and log no line, but they are still removed.
    EXPECT_EQ(ScoreBenchmark(workers, addLine, [](FFTrun&) { return true; }), 0);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(workers.empty());
}

TEST_F(BenchmarkScoreTest, RealRoundTripPassesOnASoundProcessor) {
    AddWorker(0, 8);
    // Uses the default verifier instead of a callback.
    EXPECT_GT(ScoreBenchmark(workers, addLine), 0);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const struct {
        double value;
        long long rounded;
    } cases[] = {{2.5, 2}, {3.5, 4}, {1000.5, 1000}, {1001.5, 1002}, {7.4999, 7}, {-2.5, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

}  // namespace
}  // namespace kalvo
