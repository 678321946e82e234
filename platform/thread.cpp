/*
 * Hands out thread ids from one atomic counter and runs a body on a std::thread whose id, finished
 * flag and end callback live in a shared state. The new thread holds its own reference to that
 * state, so it can still report its end after a detach and the destruction of the owning object.
 * The event half pairs a flag with a condition variable under one mutex.
 */
#include "platform/thread.h"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <system_error>

namespace platform {

namespace {

std::atomic<ThreadId> nextThreadId{1};
thread_local ThreadId thisThreadId = 0;

ThreadId allocateThreadId() {
    ThreadId id = nextThreadId.fetch_add(1);
    if (id == 0)  // after a wrap: 0 never names a thread
        id = nextThreadId.fetch_add(1);
    return id;
}

}  // namespace

struct Thread::State {
    ThreadId id = 0;
    std::mutex mutex;
    bool finished = false;
    std::function<void()> notify;

    void finish() {
        // The callback is copied under the lock but called after its release, so it may itself use
        // finished() or notifyOnFinish() without deadlocking.
        std::function<void()> toCall;
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
            toCall = notify;
        }
        if (toCall)
            toCall();
    }
};

ThreadId currentThreadId() {
    if (thisThreadId == 0)
        thisThreadId = allocateThreadId();
    return thisThreadId;
}

int usableCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    int cores = 0;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        cores = CPU_COUNT(&allowed);
    if (cores <= 0)
        cores = static_cast<int>(std::thread::hardware_concurrency());
    return cores > 1 ? cores : 1;
}

Thread::Thread() : state_(std::make_shared<State>()) {}

Thread::~Thread() {
    if (thread_.joinable())
        thread_.join();
}

bool Thread::start(std::function<void()> body) {
    if (state_->id != 0)
        return false;
    state_->id = allocateThreadId();
    std::shared_ptr<State> state = state_;
    try {
        thread_ = std::thread([state, body = std::move(body)]() {
            thisThreadId = state->id;
            body();
            state->finish();
        });
    } catch (const std::system_error&) {
        // Clearing the id lets a later start() try again.
        state_->id = 0;
        return false;
    }
    return true;
}

ThreadId Thread::id() const {
    return state_->id;
}

bool Thread::finished() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->finished;
}

void Thread::join() {
    if (thread_.joinable())
        thread_.join();
}

void Thread::detach() {
    if (thread_.joinable())
        thread_.detach();
}

void Thread::notifyOnFinish(std::function<void()> notify) const {
    bool already;
    {
        // Storing the callback and reading the flag under one lock means that either finish()
        // finds the callback or this call finds the flag set, so one registration can't be missed
        // or run twice.
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->notify = notify;
        already = state_->finished;
    }
    if (already && notify)
        notify();
}

void AutoResetEvent::set() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        signalled_ = true;
    }
    changed_.notify_one();
}

void AutoResetEvent::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return signalled_; });
    signalled_ = false;
}

bool AutoResetEvent::waitFor(uint32_t ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return signalled_; }))
        return false;
    signalled_ = false;
    return true;
}

}  // namespace platform
