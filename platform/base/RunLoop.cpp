#include "platform/base/RunLoop.hpp"

#include <algorithm>
#include <limits>
#include <vector>

namespace base {
namespace {

// Waits are cut into pieces no longer than this, so far-off times never
// overflow the clock's tick count.
constexpr double kLongestWait = 3600.0;
// A fire date further ahead than this is the platform's "distant future": paused.
constexpr double kFarFuture = 1e9;

}  // namespace

RunLoop& RunLoop::main() {
    static RunLoop loop;
    return loop;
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
}

void RunLoop::useRealClock() {
    std::lock_guard lock(mutex_);
    manual_ = false;
}

bool RunLoop::hasManualClock() const {
    std::lock_guard lock(mutex_);
    return manual_;
}

TaskId RunLoop::post(Task task, Owner owner) {
    TaskId id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        ready_.push_back(Entry{id, owner, std::move(task)});
    }
    notifyWaiters();
    return id;
}

TaskId RunLoop::postAfter(double seconds, Task task, Owner owner) {
    if (!(seconds > 0.0)) return post(std::move(task), owner);
    TaskId id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        double due = (manual_ ? manualNow_ : realNow()) + seconds;
        delayed_.emplace(DueKey{due, id}, Entry{id, owner, std::move(task)});
    }
    notifyWaiters();
    return id;
}

bool RunLoop::cancel(TaskId id) {
    std::lock_guard lock(mutex_);
    for (auto it = ready_.begin(); it != ready_.end(); ++it) {
        if (it->id == id) {
            ready_.erase(it);
            return true;
        }
    }
    for (auto it = delayed_.begin(); it != delayed_.end(); ++it) {
        if (it->second.id == id) {
            delayed_.erase(it);
            return true;
        }
    }
    return false;
}

std::size_t RunLoop::cancelAll(Owner owner) {
    if (!owner) return 0;
    std::lock_guard lock(mutex_);
    std::size_t count = std::erase_if(ready_, [owner](const Entry& e) { return e.owner == owner; });
    count += std::erase_if(delayed_, [owner](const auto& kv) { return kv.second.owner == owner; });
    return count;
}

void RunLoop::moveDueLocked(double time) {
    while (!delayed_.empty() && delayed_.begin()->first.first <= time) {
        ready_.push_back(std::move(delayed_.begin()->second));
        delayed_.erase(delayed_.begin());
    }
}

bool RunLoop::runOnce() {
    std::vector<Task> batch;
    {
        std::lock_guard lock(mutex_);
        moveDueLocked(manual_ ? manualNow_ : realNow());
        batch.reserve(ready_.size());
        // Only what is ready now: tasks posted by this pass wait for the next.
        for (auto& entry : ready_) batch.push_back(std::move(entry.task));
        ready_.clear();
    }
    for (auto& task : batch) {
        if (task) task();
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
        if (!manual_ && !delayed_.empty()) {
            double wait = delayed_.begin()->first.first - realNow();
            if (wait <= 0) continue;
            wake_.wait_for(lock, std::chrono::duration<double>(std::min(wait, kLongestWait)),
                           [this] { return hasReadyLocked() || quit_; });
        } else {
            wake_.wait(lock, [this] { return hasReadyLocked() || quit_; });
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

std::size_t RunLoop::pendingCount() const {
    std::lock_guard lock(mutex_);
    return ready_.size() + delayed_.size();
}

// ---------------------------------------------------------------------------

struct Timer::State : std::enable_shared_from_this<Timer::State> {
    RunLoop* loop = nullptr;
    double interval = 0;
    bool repeats = false;
    bool valid = true;
    double fireDate = 0;
    TaskId pending = 0;
    std::function<void()> fire;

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
        if (repeats) {
            schedule(std::max(fireDate, loop->now()) + interval);
        } else {
            valid = false;
        }
        if (fire) fire();
        if (!valid) fire = nullptr;
    }
};

Timer Timer::scheduled(double interval, bool repeats, std::function<void()> fire, RunLoop& loop) {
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
    if (!state_ || !state_->valid) return;
    state_->valid = false;
    if (state_->pending) state_->loop->cancel(state_->pending);
    state_->pending = 0;
    auto fire = std::move(state_->fire);
    state_->fire = nullptr;
}

bool Timer::isValid() const { return state_ && state_->valid; }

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
