#pragma once

// Synchronous calls from worker threads into the thread that owns them (the window thread in
// the program). A worker hands over a call and waits until the owner has run it; the owner runs
// queued calls from its event loop and also while it waits for workers to end, so a worker that
// is blocked in a call can always finish and the two never wait on each other.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace kalvo {

class OwnerCalls {
  public:
    virtual ~OwnerCalls() = default;

    // Runs `call` on the owner thread and returns once it has run; an exception it throws is
    // thrown again here. On the owner thread itself the call runs at once.
    virtual void RunOnOwner(const std::function<void()>& call) = 0;

    // Owner thread: runs queued calls until `done` holds or `timeout` has passed; returns
    // whether `done` holds.
    virtual bool ServeUntil(
        const std::function<bool()>& done,
        std::chrono::milliseconds timeout = std::chrono::milliseconds::max()) = 0;

    // Any thread: makes a waiting ServeUntil look at its condition again.
    virtual void Wake() = 0;
};

class OwnerCallQueue final : public OwnerCalls {
  public:
    // The constructing thread becomes the owner.
    OwnerCallQueue();
    ~OwnerCallQueue() override;

    // Called from a worker thread whenever a call has been queued: an event-driven owner uses
    // it to schedule ProcessPending on its own loop. Set it before any worker starts.
    void SetPostHook(std::function<void()> hook);

    // Owner thread: runs every call queued so far.
    void ProcessPending();

    void RunOnOwner(const std::function<void()>& call) override;
    bool ServeUntil(const std::function<bool()>& done,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds::max()) override;
    void Wake() override;

    bool IsOwnerThread() const { return std::this_thread::get_id() == owner_; }

  private:
    struct PendingCall {
        const std::function<void()>* call;
        std::exception_ptr error;
        bool done = false;
    };

    const std::thread::id owner_;
    std::function<void()> postHook_;
    std::mutex mutex_;
    std::condition_variable ownerWake_;
    std::condition_variable callDone_;
    std::deque<PendingCall*> queue_;
    bool woken_ = false;
};

}  // namespace kalvo
