#include "platform/base/RunLoop.hpp"
#include "platform/base/RunLoopWakes.hpp"

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

namespace base {
namespace {

// Waits are cut into pieces no longer than this, so far-off times never
// overflow the clock's tick count.
constexpr double kLongestWait = 3600.0;
// A fire date further ahead than this is the platform's "distant future": paused.
constexpr double kFarFuture = 1e9;

// Of the main loop; written under its lock.
std::atomic<std::uint64_t> timedWakes{0};
double lastWake = -1;

void countWakeLocked(const RunLoop& loop, double due) {
    if (&loop != &RunLoop::main() || due <= lastWake) return;
    lastWake = due;
    ++timedWakes;
}

}  // namespace

std::uint64_t mainLoopTimedWakes() { return timedWakes.load(); }

RunLoop& RunLoop::main() {
    // Never destroyed: threads that outlive main() (the stop-signal waiter, a
    // reply on its way) may still post to it or wake it while the process exits.
    static RunLoop* const loop = new RunLoop;
    return *loop;
}

RunLoop::RunLoop() : loopThread_(std::this_thread::get_id()), origin_(std::chrono::steady_clock::now()) {}

RunLoop::~RunLoop() = default;

double RunLoop::realNow() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

double RunLoop::now() const {
    std::lock_guard lock(mutex_);
    return manual_ ? manualNow_ : realNow();
}

void RunLoop::useManualClock(double start) {
    std::lock_guard lock(mutex_);
    manual_ = true;
    manualNow_ = start;
    // The clock may go back: the next due task is a wake of its own.
    if (this == &main()) lastWake = -1;
}

void RunLoop::useRealClock() {
    std::lock_guard lock(mutex_);
    manual_ = false;
}

bool RunLoop::hasManualClock() const {
    std::lock_guard lock(mutex_);
    return manual_;
}

TaskId RunLoop::enqueue(double seconds, Task task, Key key) {
    // A task that can never run is not queued: its owner is already gone, or
    // it is empty or bound to an owner that is gone.
    bool dropped = key.gone() || !task;
    std::vector<Entry> expired;  // destroyed outside the lock: captures may post
    TaskId id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        if (dropped) return id;
        if (!(seconds > 0.0)) {
            ready_.push_back(Entry{id, std::move(key), std::move(task)});
        } else {
            // Delayed tasks of owners that have gone would wait for their due
            // time holding what they captured; the list is short, so sweep it.
            for (auto it = delayed_.begin(); it != delayed_.end();) {
                if (it->second.key.gone()) {
                    expired.push_back(std::move(it->second));
                    it = delayed_.erase(it);
                } else {
                    ++it;
                }
            }
            double due = (manual_ ? manualNow_ : realNow()) + seconds;
            delayed_.emplace(DueKey{due, id}, Entry{id, std::move(key), std::move(task)});
        }
    }
    notifyWaiters();
    return id;
}

template <typename Pred>
std::size_t RunLoop::cancelIf(Pred pred) {
    std::vector<Entry> cancelled;  // destroyed outside the lock: captures may post
    {
        std::lock_guard lock(mutex_);
        std::erase_if(ready_, [&](Entry& e) {
            if (!pred(e)) return false;
            cancelled.push_back(std::move(e));
            return true;
        });
        std::erase_if(delayed_, [&](auto& kv) {
            if (!pred(kv.second)) return false;
            cancelled.push_back(std::move(kv.second));
            return true;
        });
    }
    return cancelled.size();
}

bool RunLoop::cancel(TaskId id) {
    if (id == 0) return false;
    return cancelIf([id](const Entry& e) { return e.id == id; }) > 0;
}

std::size_t RunLoop::cancelAll(Owner owner) {
    if (!owner) return 0;
    return cancelIf([owner](const Entry& e) { return !e.key.weak && e.key.address == owner; });
}

std::size_t RunLoop::cancelOwned(const std::weak_ptr<const void>& owner) {
    return cancelIf([&owner](const Entry& e) { return e.key.sameShared(owner); });
}


void RunLoop::moveDueLocked(double time) {
    if (!delayed_.empty() && delayed_.begin()->first.first <= time) countWakeLocked(*this, time);
    while (!delayed_.empty() && delayed_.begin()->first.first <= time) {
        ready_.push_back(std::move(delayed_.begin()->second));
        delayed_.erase(delayed_.begin());
    }
}

bool RunLoop::runOnce() {
    std::vector<Entry> batch;
    {
        std::lock_guard lock(mutex_);
        moveDueLocked(manual_ ? manualNow_ : realNow());
        batch.reserve(ready_.size());
        // Only what is ready now: tasks posted by this pass wait for the next.
        for (auto& entry : ready_) batch.push_back(std::move(entry));
        ready_.clear();
    }
    for (auto& entry : batch) {
        if (!entry.key.weak) {
            entry.task();
            continue;
        }
        // Held while the task runs; a task whose owner went is dropped.
        if (auto owner = entry.key.shared.lock()) entry.task();
    }
    return !batch.empty();
}

void RunLoop::runUntilIdle() {
    while (runOnce()) {
    }
}

void RunLoop::advance(double seconds) {
    double target;
    {
        std::lock_guard lock(mutex_);
        target = (manual_ ? manualNow_ : realNow()) + std::max(0.0, seconds);
    }
    runUntilIdle();
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (delayed_.empty() || delayed_.begin()->first.first > target) {
                if (manual_) manualNow_ = target;
                break;
            }
            if (manual_) manualNow_ = std::max(manualNow_, delayed_.begin()->first.first);
            countWakeLocked(*this, manual_ ? manualNow_ : delayed_.begin()->first.first);
            // Fire the earliest one alone so that tasks due later see their own time.
            ready_.push_back(std::move(delayed_.begin()->second));
            delayed_.erase(delayed_.begin());
        }
        runUntilIdle();
    }
    runUntilIdle();
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(timeoutSeconds));
    for (;;) {
        if (done()) return true;
        if (runOnce()) continue;
        if (done()) return true;
        std::unique_lock lock(mutex_);
        if (std::chrono::steady_clock::now() >= deadline) return false;
        auto until = deadline;
        if (!manual_ && !delayed_.empty()) {
            // Compared as seconds first: a far-off due time would overflow the clock's ticks.
            double wait = delayed_.begin()->first.first - realNow();
            double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
            if (wait < left) {
                until = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(std::max(0.0, wait)));
            }
        }
        // Wakes for posts at once, and every few milliseconds besides: `done` may
        // watch state another thread changes without posting.
        until = std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(2));
        wake_.wait_until(lock, until, [this] { return hasReadyLocked(); });
    }
}

void RunLoop::run() {
    {
        std::lock_guard lock(mutex_);
        quit_ = false;
    }
    if (eventSource_.load()) {
        runWithEventSource();
        return;
    }
    for (;;) {
        runOnce();
        std::unique_lock lock(mutex_);
        if (quit_) break;
        if (hasReadyLocked()) continue;
        // A delayed task another thread posts meanwhile may be due before what
        // the wait is for: it ends the wait, which is then worked out again.
        const double soonest = delayed_.empty() ? kLongestWait + realNow() : delayed_.begin()->first.first;
        const auto woken = [this, soonest] {
            const bool sooner = !delayed_.empty() && delayed_.begin()->first.first < soonest;
            return hasReadyLocked() || quit_ || sooner;
        };
        if (!manual_ && !delayed_.empty()) {
            double wait = delayed_.begin()->first.first - realNow();
            if (wait <= 0) continue;
            wake_.wait_for(lock, std::chrono::duration<double>(std::min(wait, kLongestWait)), woken);
        } else {
            wake_.wait(lock, woken);
        }
        if (quit_) break;
    }
}

void RunLoop::quit() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    notifyWaiters();
}

void RunLoop::setEventSource(EventSource* source) { eventSource_.store(source); }

void RunLoop::notifyWaiters() {
    wake_.notify_all();
    if (auto* source = eventSource_.load()) source->wake();
}

void RunLoop::runWithEventSource() {
    auto* source = eventSource_.load();
    for (;;) {
        runOnce();
        double wait = std::numeric_limits<double>::infinity();
        {
            std::lock_guard lock(mutex_);
            if (quit_) break;
            if (hasReadyLocked()) {
                wait = 0;
            } else if (!manual_ && !delayed_.empty()) {
                wait = std::clamp(delayed_.begin()->first.first - realNow(), 0.0, kLongestWait);
            }
        }
        // Outside the lock: the source's events post and run tasks of their own.
        source->waitAndDispatch(wait);
        std::lock_guard lock(mutex_);
        if (quit_) break;
    }
}

bool RunLoop::isLoopThread() const { return std::this_thread::get_id() == loopThread_; }

void RunLoop::reset() {
    std::deque<Entry> ready;
    std::map<DueKey, Entry> delayed;
    {
        std::lock_guard lock(mutex_);
        ready.swap(ready_);
        delayed.swap(delayed_);
        quit_ = false;
    }
    // Destroyed outside the lock: a task's captures may post on destruction.
}

bool RunLoop::hasReadyTasks() const {
    std::lock_guard lock(mutex_);
    return std::any_of(ready_.begin(), ready_.end(), [](const Entry& e) { return !e.key.gone(); });
}

std::size_t RunLoop::pendingCount() const {
    std::lock_guard lock(mutex_);
    auto live = [](const Entry& e) { return !e.key.gone(); };
    return static_cast<std::size_t>(std::count_if(ready_.begin(), ready_.end(), live) +
                                    std::count_if(delayed_.begin(), delayed_.end(),
                                                  [&](const auto& kv) { return live(kv.second); }));
}

// ---------------------------------------------------------------------------

struct Timer::State : std::enable_shared_from_this<Timer::State> {
    RunLoop* loop = nullptr;
    double interval = 0;
    bool repeats = false;
    bool valid = true;
    double fireDate = 0;
    TaskId pending = 0;
    Callback<void()> fire;

    void schedule(double at) {
        if (pending) loop->cancel(pending);
        pending = 0;
        fireDate = at;
        if (!(at - loop->now() < kFarFuture)) return;  // paused (NaN too)
        double delay = std::max(0.0, at - loop->now());
        // The loop holds the state, and with it the callback, until it fires or
        // the timer is invalidated.
        pending = loop->postAfter(delay, [self = shared_from_this()] { self->onFire(); });
    }

    void onFire() {
        pending = 0;
        if (!valid) return;
        auto keep = shared_from_this();
        if (fire.expired()) {
            // Bound to an owner that has gone: nothing left to tell.
            stop();
            return;
        }
        if (repeats) {
            schedule(std::max(fireDate, loop->now()) + interval);
        } else {
            valid = false;
        }
        // Copied: the callback may invalidate this timer, dropping its own.
        auto callback = fire;
        callback();
        if (!valid) fire = nullptr;
    }

    void stop() {
        valid = false;
        if (pending) loop->cancel(pending);
        pending = 0;
        // Taken out before it goes: what it holds may invalidate this timer again.
        auto released = std::move(fire);
        fire = nullptr;
    }
};

Timer Timer::scheduled(double interval, bool repeats, Callback<void()> fire, RunLoop& loop) {
    auto state = std::make_shared<State>();
    state->loop = &loop;
    // A repeating timer of zero interval would starve the loop.
    state->interval = repeats ? std::max(interval, 0.0001) : std::max(interval, 0.0);
    state->repeats = repeats;
    state->fire = std::move(fire);
    state->schedule(loop.now() + state->interval);
    return Timer(std::move(state));
}

void Timer::invalidate() {
    if (state_ && state_->valid) state_->stop();
}

bool Timer::isValid() const {
    if (!state_ || !state_->valid) return false;
    if (!state_->fire.expired()) return true;
    state_->stop();
    return false;
}

void Timer::pause() { setFireDate(std::numeric_limits<double>::infinity()); }

void Timer::resume(double afterSeconds) {
    if (state_) setFireDate(state_->loop->now() + std::max(0.0, afterSeconds));
}

void Timer::setFireDate(Date date) {
    if (!state_) return;
    double ahead = date.timeIntervalSince(Date::now());
    if (!(ahead < kFarFuture)) {
        pause();
        return;
    }
    // The distant past lands far behind the loop's clock: the timer fires on the
    // next pass, then keeps its interval from then.
    setFireDate(state_->loop->now() + ahead);
}

void Timer::setFireDate(double loopTime) {
    if (!state_ || !state_->valid) return;
    state_->schedule(loopTime);
}

double Timer::fireDate() const { return state_ ? state_->fireDate : 0.0; }

double Timer::interval() const { return state_ ? state_->interval : 0.0; }

}  // namespace base
