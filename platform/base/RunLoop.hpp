#pragma once
// The main run loop: one FIFO queue of tasks run on the main thread, delayed
// tasks on a clock that is real in the app and manual in tests.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/base/Callback.hpp"
#include "platform/base/Date.hpp"

namespace base {

using TaskId = std::uint64_t;

class RunLoop {
public:
    // An empty task does nothing; a bound one (base::bind) does nothing once
    // its owner is gone.
    using Task = Callback<void()>;
    // An owner that is not shared (a singleton, the application): its tasks
    // are only grouped by its address for cancelAll, never followed, so it
    // must cancel them itself before it goes.
    using Owner = const void*;

    static RunLoop& main();

    RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;
    ~RunLoop();

    // Safe from any thread. The task runs on a later pass than the caller's.
    TaskId post(Task task, Owner owner = nullptr) { return enqueue(0.0, std::move(task), Key{owner, {}}); }
    // A task owned by a shared object, held weakly: once the owner is gone the
    // task is dropped, never run; while it runs the owner is held.
    template <typename T>
    TaskId post(Task task, const std::weak_ptr<T>& owner) {
        return enqueue(0.0, std::move(task), Key::of(owner));
    }
    template <typename T>
    TaskId post(Task task, const std::shared_ptr<T>& owner) {
        return post(std::move(task), std::weak_ptr<T>(owner));
    }
    // Safe from any thread. Runs once `seconds` have passed on this loop's clock,
    // never earlier; zero means the next pass. Owners as for post.
    TaskId postAfter(double seconds, Task task, Owner owner = nullptr) {
        return enqueue(seconds, std::move(task), Key{owner, {}});
    }
    template <typename T>
    TaskId postAfter(double seconds, Task task, const std::weak_ptr<T>& owner) {
        return enqueue(seconds, std::move(task), Key::of(owner));
    }
    template <typename T>
    TaskId postAfter(double seconds, Task task, const std::shared_ptr<T>& owner) {
        return postAfter(seconds, std::move(task), std::weak_ptr<T>(owner));
    }
    bool cancel(TaskId id);
    // Cancels the pending tasks of an address-only owner.
    std::size_t cancelAll(Owner owner);
    // Cancels the pending tasks of a shared owner, matched by identity (not
    // address), so a base-class pointer or an already expired weak pointer of
    // the same object (as in its destructor) finds them too.
    template <typename T>
    std::size_t cancelAll(const std::weak_ptr<T>& owner) {
        return cancelOwned(std::weak_ptr<const void>(owner));
    }
    template <typename T>
    std::size_t cancelAll(const std::shared_ptr<T>& owner) {
        return cancelAll(std::weak_ptr<T>(owner));
    }

    // Clock. Seconds since an arbitrary origin.
    double now() const;
    void useManualClock(double start = 0.0);
    void useRealClock();
    bool hasManualClock() const;

    // Runs one pass: the delayed tasks that are due, then every task that was
    // ready when the pass began. Returns whether anything ran.
    bool runOnce();
    // Runs passes until nothing is ready; delayed tasks not yet due stay.
    void runUntilIdle();
    // Manual clock: moves time forward in steps, running each delayed task at
    // its own due time and everything it posts, in order.
    void advance(double seconds);
    // Runs passes until `done` answers true or `timeoutSeconds` of real time
    // pass; returns false on time-out. Waits for other threads' posts in between.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 10.0);
    // Runs until quit() is called.
    void run();
    void quit();

    bool isLoopThread() const;
    // Drops every pending task (tests start clean).
    void reset();
    std::size_t pendingCount() const;
    // Whether a task is ready to run now (delayed ones not yet due aside).
    bool hasReadyTasks() const;

    // An outside queue of events the loop also waits on (a desktop window's).
    // While one is set, run() does its waiting inside the source instead of on
    // its own condition, so timers, posts and outside events all end the wait.
    class EventSource {
    public:
        virtual ~EventSource() = default;
        // On the loop thread: waits until the source has events, wake() is
        // called or `seconds` pass (infinity: no limit), then handles what
        // came in. Zero means: handle what is there, do not wait.
        virtual void waitAndDispatch(double seconds) = 0;
        // From any thread: ends the current wait, or the next one when none is
        // under way (a wake is never lost between two waits).
        virtual void wake() = 0;
    };
    // Not owned; null removes it. Set on the loop thread while run() is not running.
    void setEventSource(EventSource* source);

private:
    // Who a task belongs to: an address, or a shared object held weakly.
    struct Key {
        Owner address = nullptr;
        std::weak_ptr<const void> shared;
        bool weak = false;

        template <typename T>
        static Key of(const std::weak_ptr<T>& owner) {
            return Key{nullptr, std::weak_ptr<const void>(owner), true};
        }
        bool gone() const { return weak && shared.expired(); }
        bool sameShared(const std::weak_ptr<const void>& other) const {
            return weak && !shared.owner_before(other) && !other.owner_before(shared);
        }
    };
    struct Entry {
        TaskId id;
        Key key;
        Task task;
    };
    using DueKey = std::pair<double, TaskId>;

    TaskId enqueue(double seconds, Task task, Key key);
    std::size_t cancelOwned(const std::weak_ptr<const void>& owner);
    template <typename Pred>
    std::size_t cancelIf(Pred pred);
    void moveDueLocked(double time);
    // Wakes run() wherever it waits: on the condition or in the event source.
    void notifyWaiters();
    void runWithEventSource();
    double realNow() const;
    bool hasReadyLocked() const { return !ready_.empty(); }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Entry> ready_;
    std::map<DueKey, Entry> delayed_;
    TaskId nextId_ = 1;
    bool manual_ = false;
    double manualNow_ = 0.0;
    bool quit_ = false;
    std::thread::id loopThread_;
    std::chrono::steady_clock::time_point origin_;
    std::atomic<EventSource*> eventSource_{nullptr};
};

// A timer on the main run loop. While valid it keeps its callback (and what the
// callback holds) alive, like the platform's timers keep their targets. A
// callback bound to an owner (base::bind) holds that owner weakly: once the
// owner is gone the timer invalidates itself and lets go of its callback.
class Timer {
public:
    Timer() = default;
    static Timer scheduled(double interval, bool repeats, Callback<void()> fire,
                           RunLoop& loop = RunLoop::main());

    void invalidate();
    // False once invalidated, fired (one-shot) or its callback's owner is gone.
    bool isValid() const;
    // Pauses (fire date in the distant future) or resumes the timer: a resumed
    // timer fires `afterSeconds` from now, then keeps its interval.
    void pause();
    void resume(double afterSeconds = 0.0);
    // On the loop's clock.
    void setFireDate(double loopTime);
    // On the wall clock: Date::distantFuture() pauses, Date::distantPast() fires
    // on the next pass and then keeps the interval.
    void setFireDate(Date date);
    double fireDate() const;
    double interval() const;

private:
    struct State;
    explicit Timer(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace base
