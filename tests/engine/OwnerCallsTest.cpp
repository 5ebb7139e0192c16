/*
 * Checks OwnerCallQueue: a call posted from another thread runs on the thread that serves the
 * queue, the poster waits for it and gets back any exception it throws, and a call made on the
 * owner thread runs at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/OwnerCalls.h"

namespace kalvo {
namespace {

using namespace std::chrono_literals;

TEST(OwnerCallQueue, RunsWorkerCallsOnTheOwnerThreadAndWaits) {
    OwnerCallQueue owner;
    std::atomic<int> posts{0};
    owner.SetPostHook([&] { ++posts; });
    std::thread::id ranOn;
    bool returned = false;
    std::thread worker([&] {
        owner.RunOnOwner([&] { ranOn = std::this_thread::get_id(); });
        returned = true;
        // Wake lets ServeUntil check returned again once the call has come back.
        owner.Wake();
    });
    ASSERT_TRUE(owner.ServeUntil([&] { return returned; }, 10s));
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // One posted call, so the hook ran once.
    EXPECT_EQ(posts, 1);
}

TEST(OwnerCallQueue, HandsAnExceptionBackToTheCaller) {
    OwnerCallQueue owner;
    std::string caught;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        try {
            owner.RunOnOwner([] { throw std::runtime_error("refused"); });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        done = true;
        owner.Wake();
    });
    ASSERT_TRUE(owner.ServeUntil([&] { return done.load(); }, 10s));
    worker.join();
    EXPECT_EQ(caught, "refused");
}

TEST(OwnerCallQueue, OwnerCallsRunDirectlyAndServeUntilTimesOut) {
    OwnerCallQueue owner;
    int ran = 0;
    owner.RunOnOwner([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    // Nothing wakes the queue, so it gives up after 20 ms and returns false.
    EXPECT_FALSE(owner.ServeUntil([] { return false; }, 20ms));
}

}  // namespace
}  // namespace kalvo
