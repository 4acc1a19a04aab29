#include "platform/base/WorkQueue.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <thread>
#include <vector>

#include "platform/base/RunLoop.hpp"

namespace base {
namespace {

thread_local const WorkQueue* currentQueue = nullptr;

// Set once the pool below starts going at exit. Trivially destructible, so it
// can still be read by statics destroyed after the pool: an object made before
// the pool's first use outlives it, and its destructor may still reach a queue.
constinit std::atomic<bool> poolStopped{false};

// Sets the current queue for the length of a task.
class CurrentQueueScope {
public:
    explicit CurrentQueueScope(const WorkQueue* q) : saved_(std::exchange(currentQueue, q)) {}
    ~CurrentQueueScope() { currentQueue = saved_; }
    CurrentQueueScope(const CurrentQueueScope&) = delete;
    CurrentQueueScope& operator=(const CurrentQueueScope&) = delete;

private:
    const WorkQueue* saved_;
};

// The threads behind global and serial queues. Threads start on first use.
class Pool {
public:
    static Pool& shared() {
        static Pool pool;
        return pool;
    }

    // False once the pool is stopping: the job will never run.
    bool submit(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return false;
            jobs_.push_back(std::move(job));
            if (threads_.size() < maxThreads_ && jobs_.size() > idle_) {
                threads_.emplace_back([this] { work(); });
            }
        }
        wake_.notify_one();
        return true;
    }

    ~Pool() { stop(); }

    void startAll() {
        std::lock_guard lock(mutex_);
        while (!stopping_ && threads_.size() < maxThreads_) threads_.emplace_back([this] { work(); });
    }

    // Running jobs finish, queued ones are dropped, later ones refused.
    void stop() {
        poolStopped = true;
        std::deque<std::function<void()>> dropped;
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            dropped.swap(jobs_);
            threads.swap(threads_);
        }
        wake_.notify_all();
        for (auto& t : threads) t.join();
        // Outside the lock: a dropped job's captures may reach a queue as they go.
        dropped.clear();
    }

    bool idle() {
        std::lock_guard lock(mutex_);
        return jobs_.empty() && idle_ == threads_.size();
    }

    // Whether the pool was ever used (asking does not start it).
    static bool started() { return startedFlag; }

private:
    static inline std::atomic<bool> startedFlag{false};

    Pool() : maxThreads_(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8)) { startedFlag = true; }

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            --idle_;
            if (stopping_) return;
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            job = nullptr;  // captures die before the lock is taken again
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t maxThreads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace

struct WorkQueue::Serial {
    std::mutex mutex;
    std::deque<Task> tasks;
    bool draining = false;
};

WorkQueue::WorkQueue(Passkey, Kind kind, std::string label) : kind_(kind), label_(std::move(label)) {
    if (kind_ == Kind::Serial) serial_ = std::make_unique<Serial>();
}

WorkQueue::~WorkQueue() = default;

WorkQueue& WorkQueue::main() {
    static WorkQueue queue(Passkey{}, Kind::Main, "main");
    return queue;
}

WorkQueue& WorkQueue::global() {
    static WorkQueue queue(Passkey{}, Kind::Global, "global");
    return queue;
}

std::shared_ptr<WorkQueue> WorkQueue::makeSerial(std::string label) {
    return std::make_shared<WorkQueue>(Passkey{}, Kind::Serial, std::move(label));
}

void WorkQueue::async(Task task) {
    switch (kind_) {
        case Kind::Main:
            RunLoop::main().post(std::move(task));
            return;
        case Kind::Global:
            if (poolStopped) return;  // at exit: queued work is dropped as the pool goes
            Pool::shared().submit([this, task = std::move(task)] {
                CurrentQueueScope scope(this);
                task();
            });
            return;
        case Kind::Serial: {
            if (poolStopped) return;
            bool start = false;
            {
                std::lock_guard lock(serial_->mutex);
                serial_->tasks.push_back(std::move(task));
                start = !std::exchange(serial_->draining, true);
            }
            // One drain job at a time keeps the tasks in order; it holds the queue alive.
            if (start && !Pool::shared().submit([self = shared_from_this()] { self->drain(); })) {
                std::lock_guard lock(serial_->mutex);
                serial_->tasks.clear();
                serial_->draining = false;
            }
            return;
        }
    }
}

void WorkQueue::drain() {
    CurrentQueueScope scope(this);
    for (;;) {
        Task task;
        {
            std::lock_guard lock(serial_->mutex);
            if (serial_->tasks.empty()) {
                serial_->draining = false;
                return;
            }
            task = std::move(serial_->tasks.front());
            serial_->tasks.pop_front();
        }
        if (task) task();
    }
}

void WorkQueue::after(double seconds, Task task) {
    if (kind_ == Kind::Main) {
        RunLoop::main().postAfter(seconds, std::move(task));
        return;
    }
    std::shared_ptr<WorkQueue> keep = kind_ == Kind::Serial ? shared_from_this() : nullptr;
    RunLoop::main().postAfter(seconds, [this, keep, task = std::move(task)]() mutable { async(std::move(task)); });
}

void WorkQueue::sync(const Task& task) {
    if (!task) return;
    if (isCurrent() || kind_ == Kind::Global) {
        task();
        return;
    }
    // The promise lives in the task: a task dropped because the pool has gone
    // at exit breaks it and wakes the wait instead of leaving it waiting for
    // ever. No thread is left to run it then, so the caller, the only one
    // still working, runs it as the queue.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    bool ran = false;
    async([&task, &ran, done = std::move(done)] {
        task();
        ran = true;
        done->set_value();
    });
    finished.wait();
    if (!ran && kind_ == Kind::Serial) {
        CurrentQueueScope scope(this);
        task();
    }
}

void WorkQueue::startThreads() {
    if (!poolStopped) Pool::shared().startAll();
}

void WorkQueue::stopAll() {
    // A pool made after the caller's exit handler is already gone by then.
    if (Pool::started() && !poolStopped) Pool::shared().stop();
}

bool WorkQueue::allIdle() {
    return !Pool::started() || poolStopped || Pool::shared().idle();
}

bool WorkQueue::isCurrent() const {
    if (kind_ == Kind::Main) return RunLoop::main().isLoopThread();
    return currentQueue == this;
}

}  // namespace base
