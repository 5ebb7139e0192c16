/*
 * Implements owner calls with one mutex over a queue of pointers to calls that live on the
 * callers' stacks. RunOnOwner queues a call and blocks on callDone_, and ProcessPending runs and
 * marks each call. ServeUntil alternates ProcessPending with waits on ownerWake_, which both
 * queued calls and Wake signal.
 */
#include "engine/OwnerCalls.h"

namespace kalvo {

OwnerCallQueue::OwnerCallQueue() : owner_(std::this_thread::get_id()) {}

OwnerCallQueue::~OwnerCallQueue() = default;

void OwnerCallQueue::SetPostHook(std::function<void()> hook) {
    postHook_ = std::move(hook);
}

void OwnerCallQueue::RunOnOwner(const std::function<void()>& call) {
    // Queuing from the owner thread would wait for a call that only this same thread can run.
    if (IsOwnerThread()) {
        call();
        return;
    }
    // Lives on this worker's stack; the queued pointer stays valid because this function returns
    // only after done is set.
    PendingCall pending{&call, nullptr};
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(&pending);
    }
    ownerWake_.notify_all();
    if (postHook_) {
        postHook_();
    }
    std::unique_lock lock(mutex_);
    callDone_.wait(lock, [&] { return pending.done; });
    if (pending.error) {
        std::rethrow_exception(pending.error);
    }
}

void OwnerCallQueue::ProcessPending() {
    for (;;) {
        PendingCall* pending;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) {
                return;
            }
            pending = queue_.front();
            queue_.pop_front();
        }
        try {
            (*pending->call)();
        } catch (...) {
            // Handed back to the worker that made the call.
            pending->error = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            pending->done = true;
        }
        callDone_.notify_all();
    }
}

bool OwnerCallQueue::ServeUntil(const std::function<bool()>& done,
                                std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // The default maximum means waiting with no deadline, rather than computing start plus the
    // maximum.
    const bool forever = timeout == std::chrono::milliseconds::max();
    for (;;) {
        ProcessPending();
        if (done()) {
            return true;
        }
        std::unique_lock lock(mutex_);
        const auto ready = [&] { return woken_ || !queue_.empty(); };
        if (forever) {
            ownerWake_.wait(lock, ready);
        } else if (!ownerWake_.wait_until(lock, start + timeout, ready)) {
            // At the deadline, calls that came in late are still run once before done is judged.
            lock.unlock();
            ProcessPending();
            return done();
        }
        woken_ = false;
    }
}

void OwnerCallQueue::Wake() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so a Wake that lands between done() and the wait is not lost.
        woken_ = true;
    }
    ownerWake_.notify_all();
}

}  // namespace kalvo
