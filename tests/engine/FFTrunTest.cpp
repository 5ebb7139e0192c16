/*
 * Drives FFTrun workers with a manual clock, a recording scheduler and a transform that copies its
 * input, and checks what they report to a recording host through the owner call queue. Each
 * fixture test builds a worker with MakeWorker, sets an affinity, calls Resume and then serves the
 * owner queue until the worker has finished, because the worker's reports wait until the owner
 * runs them. Host callbacks such as onCount run inside those reports, and that is where tests call
 * Terminate, Suspend or SetHighPriority. The last two tests build workers without the fake
 * services, so the worker's own transform runs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLocale>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <thread>

#include "WorkerTestSupport.h"
#include "engine/OwnerCalls.h"
#include "fft/FFT.h"

namespace kalvo {
namespace {

using namespace std::chrono_literals;
using test::ManualClock;
using test::RecordingHost;
using test::RecordingScheduler;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class FFTrunTest : public ::testing::Test {
  protected:
    // Pins the default locale to US English for every test, so expected texts such as "1.51 sec"
    // keep '.' as the decimal point on any machine.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // A pass that copies its input and moves the clock on by `msPerPass`; `fault` may spoil
    // the output of a chosen pass (1-based over the worker's whole life).
    std::unique_ptr<FFTrun> MakeWorker(std::uint32_t msPerPass = 0,
                                       std::function<void(int pass, TComplex* dst)> fault = {}) {
        WorkerServices services;
        services.clock = &clock;
        services.scheduler = &scheduler;
        // Runs on the worker's thread, which is why passes is atomic; the pass number is taken
        // before the copy, so fault sees 1 for the first pass of the worker's life.
        services.transform = [this, msPerPass, fault](const TComplex* src, TComplex* dst) {
            const int pass = ++passes;
            std::copy_n(src, FFTrun::Size, dst);
            // The clock follows the pass count: for example, 151 passes of 10 ms give 1510 ms.
            clock.tick += msPerPass;
            if (fault)
                fault(pass, dst);
        };
        return std::make_unique<FFTrun>(host, owner, services);
    }

    // Serves the worker until it has ended; fails instead of hanging.
    void RunToEnd(FFTrun& worker) {
        // Serving is what lets the worker go on, since its reports complete only once the owner
        // runs them.
        ASSERT_TRUE(owner.ServeUntil([&] { return worker.Finished(); }, 30s));
    }

    // Asks the worker to end inside its `count`-th count report.
    void TerminateAtCount(FFTrun& worker, std::size_t count) {
        // The report is already recorded when onCount runs, so a count of 30 means Terminate is
        // called from inside the thirtieth report.
        host.onCount = [&worker, count, this] {
            if (host.counts.size() == count)
                worker.Terminate();
        };
    }

    // Number of count reports before each result line.
    std::vector<int> CountsBeforeResults() const {
        std::vector<int> at;
        int counts = 0;
        for (const auto& e : host.events) {
            // rfind starting at position 0 can only match at the start, so this is a prefix test.
            if (e.rfind("count: ", 0) == 0)
                ++counts;
            // Only summary lines carry "Result:"; the detail lines after an error also start with
            // "result: " but are not counted.
            if (e.rfind("result: ", 0) == 0 && e.find("Result:") != std::string::npos) {
                at.push_back(counts);
            }
        }
        return at;
    }

    // The worker's reports run through this queue, and the test thread serves it.
    OwnerCallQueue owner;
    RecordingHost host;
    ManualClock clock;
    RecordingScheduler scheduler;
    // Counts transform calls over the worker's whole life; the worker thread writes it and the
    // test thread reads it.
    std::atomic<int> passes{0};
};

// A round of 11 passes gives 10 count reports (2, then nine of 1); report 30 is the last one of
// round 3, so the run ends after 3 × 11 = 33 passes.
TEST_F(FFTrunTest, TestRoundsReportTwoThenOneElevenPerRound) {
    auto worker = MakeWorker();
    worker->SetAffinity(1);
    TerminateAtCount(*worker, 30);
    worker->Resume();
    RunToEnd(*worker);
    const std::vector<int> round{2, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::vector<int> expected;
    for (int r = 0; r < 3; ++r)
        expected.insert(expected.end(), round.begin(), round.end());
    EXPECT_EQ(host.counts, expected);
    EXPECT_EQ(passes, 33);
    EXPECT_EQ(host.events.front(), "run: Thread 1 started...");
    EXPECT_EQ(host.events.back(), "clear");
}

// 151 passes of 10 ms add up to 1510 ms, shown as 1.51 sec; mask bit 5 gives thread 6.
TEST_F(FFTrunTest, BenchmarkRunsOneRoundOf151TransformsWithoutReports) {
    auto worker = MakeWorker(10);
    worker->SetAffinity(1u << 5);
    worker->SetBenchmark(true);
    worker->Resume();
    RunToEnd(*worker);
    EXPECT_EQ(passes, 151);
    EXPECT_EQ(worker->ElapsedMs(), 1510);
    EXPECT_THAT(host.events, ElementsAre("run: Thread 6 started...",
                                         "run: Thread 6 finished: 1.51 sec", "clear"));
    // Raised for the benchmark, then back to the saved priority.
    EXPECT_THAT(scheduler.Priorities(), ElementsAre(-5, 0));
}

// The thread number is the index of the lowest set bit plus one: 0b1100 gives 3, and an empty mask
// gives 32.
TEST_F(FFTrunTest, ThreadNumberIsTheLowestSetBit) {
    const struct {
        std::uint32_t mask;
        int number;
    } cases[] = {{1, 1}, {1u << 31, 32}, {1u << 5, 6}, {0, 32}, {0b1100, 3}};
    auto worker = MakeWorker();
    for (const auto& c : cases) {
        EXPECT_EQ(FFTrun::ThreadNumberOf(c.mask), c.number) << c.mask;
        worker->SetAffinity(c.mask);
        EXPECT_EQ(worker->AffinityMask(), c.mask);
        EXPECT_EQ(worker->ThreadNumber(), c.number);
    }
}

// The fake scheduler refuses with 22 and the message carries that number; the failed call leaves
// the mask at 0.
TEST_F(FFTrunTest, RefusedAffinityRaisesTheErrorNumber) {
    scheduler.refuseAffinityWith = 22;
    auto worker = MakeWorker();
    try {
        worker->SetAffinity(4);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Error setting thread affinity mask: 22");
    }
    EXPECT_EQ(worker->AffinityMask(), 0u);
}

// Built with empty services; bit 31 asks for a 32nd processor, so on a machine with fewer the call
// must throw, and mask 1 must still be accepted afterwards.
TEST_F(FFTrunTest, RealSchedulerRefusesAProcessorThatDoesNotExist) {
    if (sysconf(_SC_NPROCESSORS_CONF) >= 32)
        GTEST_SKIP() << "processor 31 exists here";
    FFTrun worker(host, owner, {});
    EXPECT_THROW(worker.SetAffinity(1u << 31), std::runtime_error);
    worker.SetAffinity(1);
    EXPECT_EQ(worker.ThreadNumber(), 1);
}

TEST_F(FFTrunTest, ResultLineEvery4950MsOrMore) {
    // 11 passes of 50 ms: a round takes 550 ms, so 9 rounds are exactly 4950 ms (not yet due)
    // and the line comes after the 10th.
    auto worker = MakeWorker(50);
    worker->SetAffinity(1);
    TerminateAtCount(*worker, 250);
    worker->Resume();
    RunToEnd(*worker);
    // Round 1 reports at once after 10 counts, then rounds 11 and 21 report (110 and 210 counts);
    // the run stops at 250 counts, before the next line would come at 310.
    EXPECT_THAT(CountsBeforeResults(), ElementsAre(10, 110, 210));
    const std::regex line(R"(\S.* - Thread 1 Result:\tOK)");
    for (const auto& l : host.ResultLines())
        EXPECT_TRUE(std::regex_match(l, line)) << l;
}

TEST_F(FFTrunTest, FailedRoundIsReportedAtOnceWithItsDetails) {
    // Pass 33 is the last pass of round 3; moving one imaginary part by the smallest representable
    // step is enough for the check to fail.
    auto spoilRound3 = [](int pass, TComplex* dst) {
        if (pass == 33)
            dst[40000].im = std::nextafter(dst[40000].im, 2.0L);
    };
    auto worker = MakeWorker(50, spoilRound3);
    worker->SetAffinity(1u << 5);
    TerminateAtCount(*worker, 140);
    worker->Resume();
    RunToEnd(*worker);
    // Round 1 (first line), round 3 (the error), then 10 rounds after the error.
    EXPECT_THAT(CountsBeforeResults(), ElementsAre(10, 30, 130));
    const auto error = std::find_if(host.events.begin(), host.events.end(), [](const auto& e) {
        return e.find("ERROR FOUND!") != std::string::npos;
    });
    ASSERT_NE(error, host.events.end());
    ASSERT_GE(host.events.end() - error, 6);
    EXPECT_THAT(*error, HasSubstr(" - Thread 6 Result:\tERROR FOUND!"));
    EXPECT_EQ(error[1], "error");
    EXPECT_EQ(error[2], "result:   Expected normalization: \t43690.6666666667");
    // The input of seed 12345 (the clock's time of day); the copying pass keeps its energy.
    EXPECT_EQ(error[3], "result:   Values normalization: \t43600.5415814989");
    EXPECT_EQ(error[4], "result:   FFT data normalization: \t43600.5415814989");
    EXPECT_EQ(error[5], "result:   Thread affinity mask: \t32");
    // Only pass 33 is spoiled, so the later rounds add no second error event.
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "error"), 1);
}

TEST_F(FFTrunTest, WithErrorChecksOffEveryRoundPasses) {
    host.errorChecks = false;
    // Every pass alters the first value, yet with checks off no round fails: result lines come
    // only after rounds 1 and 11, and none comes at round 3.
    auto worker = MakeWorker(50, [](int, TComplex* dst) { dst[0].re += 1; });
    worker->SetAffinity(1);
    TerminateAtCount(*worker, 120);
    worker->Resume();
    RunToEnd(*worker);
    EXPECT_THAT(CountsBeforeResults(), ElementsAre(10, 110));
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "error"), 0);
    EXPECT_TRUE(worker->PassOK());
}

TEST_F(FFTrunTest, TerminateFinishesThePassInProgressAndStartsNoOther) {
    std::mutex m;
    std::condition_variable cv;
    bool inPass5 = false, release = false;
    // Pass 5 blocks here until the test releases it; Wake lets the owner's ServeUntil notice
    // inPass5, since changing a flag posts no call.
    auto worker = MakeWorker(0, [&](int pass, TComplex*) {
        if (pass != 5)
            return;
        std::unique_lock lock(m);
        inPass5 = true;
        owner.Wake();
        cv.wait(lock, [&] { return release; });
    });
    worker->SetAffinity(1);
    worker->Resume();
    ASSERT_TRUE(owner.ServeUntil(
        [&] {
            std::lock_guard l(m);
            return inPass5;
        },
        30s));
    // Terminate is asked for while pass 5 is still running, before the release, so the worker sees
    // it as soon as that pass ends.
    worker->Terminate();
    {
        // release is set under the mutex before the notify, so the predicate in cv.wait cannot
        // miss it.
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    RunToEnd(*worker);
    EXPECT_EQ(passes, 5);
    // Five passes give the reports 2, 1, 1, 1, so the round is cut short after its fourth report
    // instead of the usual ten.
    EXPECT_THAT(host.counts, ElementsAre(2, 1, 1, 1));
    // The shortened round is still verified and reported, then the worker ends.
    EXPECT_THAT(CountsBeforeResults(), ElementsAre(4));
    EXPECT_THAT(host.events.back(), "clear");
}

TEST_F(FFTrunTest, SuspendHoldsTheWorkerUntilResume) {
    auto worker = MakeWorker();
    worker->SetAffinity(1);
    int heldAt = 0;
    host.onCount = [&] {
        if (host.counts.size() == 4) {
            // Two suspends in a row; the pass count is taken inside the report, before the worker
            // can start another pass.
            worker->Suspend();
            worker->Suspend();
            heldAt = passes;
        }
    };
    worker->Resume();
    ASSERT_TRUE(owner.ServeUntil([&] { return host.counts.size() >= 4; }, 30s));
    EXPECT_TRUE(worker->Suspended());
    // Nothing moves while it is held.
    EXPECT_FALSE(owner.ServeUntil([&] { return passes > heldAt; }, 200ms));
    EXPECT_EQ(passes, heldAt);
    host.onCount = {};
    worker->Resume();  // one resume ends any number of suspends
    EXPECT_FALSE(worker->Suspended());
    ASSERT_TRUE(owner.ServeUntil([&] { return passes >= 12; }, 30s));
    // Ends the run at the first report after the ones seen so far.
    TerminateAtCount(*worker, host.counts.size() + 1);
    RunToEnd(*worker);
}

TEST_F(FFTrunTest, DestroyingARunningWorkerServesItsPendingCalls) {
    // If the destructor waited without serving, the worker would stay blocked in its next
    // count report and both would wait for ever; the watchdog turns that into a failure.
    std::atomic<bool> done{false};
    // 300 sleeps of 100 ms give the destructor 30 s; _Exit ends the process at once, because the
    // stuck test thread could never report a failure itself.
    std::thread watchdog([&] {
        for (int i = 0; i < 300 && !done; ++i)
            std::this_thread::sleep_for(100ms);
        if (!done) {
            std::fprintf(stderr, "destructor deadlocked with its worker\n");
            std::_Exit(1);
        }
    });
    auto worker = MakeWorker();
    worker->SetAffinity(1);
    worker->Resume();
    ASSERT_TRUE(owner.ServeUntil([&] { return host.counts.size() >= 3; }, 30s));
    // The worker is destroyed while it runs, with no Terminate first; its finished report and the
    // clear must still reach the host.
    worker.reset();
    done = true;
    watchdog.join();
    EXPECT_EQ(host.events.back(), "clear");
    EXPECT_THAT(host.events[host.events.size() - 2], HasSubstr("run: Thread 1 finished: "));
}

// Never resumed, so the transform is not called and nothing is reported, not even a clear.
TEST_F(FFTrunTest, DestroyingAWorkerThatNeverStartedRunsNothing) {
    auto worker = MakeWorker();
    worker.reset();
    EXPECT_EQ(passes, 0);
    EXPECT_TRUE(host.events.empty());
}

TEST_F(FFTrunTest, FailureEscapingTheBodyReachesTheOwner) {
    auto worker = MakeWorker(0, [](int pass, TComplex*) {
        if (pass == 3)
            throw std::runtime_error("boom");
    });
    worker->SetAffinity(1u << 2);
    worker->Resume();
    RunToEnd(*worker);
    EXPECT_FALSE(worker->Running());
    // The 3 here is the thread number from mask 1 << 2, not the number of the pass that threw.
    EXPECT_EQ(host.events.back(), "failed 3: boom");
    // No finished report, so the run-active flag is not cleared by this worker.
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "clear"), 0);
    EXPECT_THAT(scheduler.Priorities(), ElementsAre(-5, 0));  // restored all the same
}

TEST_F(FFTrunTest, HighPriorityOffLowersARunningWorkerAtOnce) {
    auto worker = MakeWorker();
    worker->SetAffinity(1);
    host.onCount = [&] {
        if (host.counts.size() == 2) {
            EXPECT_THAT(scheduler.Priorities(), ElementsAre(-5));
            // The lowering is recorded before the call returns, inside the report rather than at
            // the end of the run, and ending the run afterwards adds no second 0.
            worker->SetHighPriority(false);
            EXPECT_THAT(scheduler.Priorities(), ElementsAre(-5, 0));
            worker->Terminate();
        }
    };
    worker->Resume();
    RunToEnd(*worker);
    EXPECT_THAT(scheduler.Priorities(), ElementsAre(-5, 0));
}

TEST_F(FFTrunTest, WorkerWithoutHighPriorityIsNeverRaised) {
    auto worker = MakeWorker();
    // Turned off before Resume, so the scheduler records neither a raise nor a restore.
    worker->SetHighPriority(false);
    worker->SetAffinity(1);
    TerminateAtCount(*worker, 1);
    worker->Resume();
    RunToEnd(*worker);
    EXPECT_TRUE(scheduler.Priorities().empty());
}

TEST_F(FFTrunTest, ApplicationShutdownEndsTheInnerLoop) {
    auto worker = MakeWorker();
    worker->SetAffinity(1);
    host.onCount = [&] {
        if (host.counts.size() == 2) {
            host.terminating = true;
            worker->Terminate();
        }
    };
    worker->Resume();
    RunToEnd(*worker);
    // The second report comes after pass 3 (the reports are 2, then 1), and no pass runs after it.
    EXPECT_EQ(passes, 3);
}

TEST(FFTrunRoundTrip, VerifiesTheKernelOnTheWorkersInput) {
    OwnerCallQueue owner;
    RecordingHost host;
    // Built without services, so the worker's own transform is checked; only the verbose call
    // writes a result line.
    FFTrun worker(host, owner);
    EXPECT_TRUE(worker.VerifyRoundTrip(false));
    EXPECT_TRUE(host.events.empty());
    EXPECT_TRUE(worker.VerifyRoundTrip(true));
    ASSERT_EQ(host.ResultLines().size(), 1u);
    EXPECT_THAT(host.ResultLines()[0], HasSubstr("Result:\tOK"));
}

TEST(FFTrunReal, WorkersOnTwoProcessorsAgreeWithThemselves) {
    OwnerCallQueue owner;
    RecordingHost host;
    const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    std::vector<std::unique_ptr<FFTrun>> workers;
    for (std::uint32_t cpu = 0; cpu < 2; ++cpu) {
        workers.push_back(std::make_unique<FFTrun>(host, owner));
        // cpu % cpus puts both workers on processor 0 on a machine with a single processor.
        workers.back()->SetAffinity(1u << (cpu % cpus));
    }
    // The first report from either worker ends both of them.
    host.onCount = [&] {
        for (auto& w : workers)
            w->Terminate();
    };
    for (auto& w : workers)
        w->Resume();
    ASSERT_TRUE(
        owner.ServeUntil([&] { return workers[0]->Finished() && workers[1]->Finished(); }, 60s));
    for (auto& w : workers)
        EXPECT_TRUE(w->PassOK());
    // One clear for each worker that finished normally.
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "clear"), 2);
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "error"), 0);
}

}  // namespace
}  // namespace kalvo
