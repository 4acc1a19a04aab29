#include "platform/base/WorkQueue.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <thread>
#include <vector>

#include "platform/base/RunLoop.hpp"

namespace base {
namespace {

thread_local const WorkQueue* currentQueue = nullptr;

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

    void submit(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            if (threads_.size() < maxThreads_ && jobs_.size() > idle_) {
                threads_.emplace_back([this] { work(); });
            }
        }
        wake_.notify_one();
    }

    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            jobs_.clear();
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

private:
    Pool() : maxThreads_(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8)) {}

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
            Pool::shared().submit([this, task = std::move(task)] {
                CurrentQueueScope scope(this);
                task();
            });
            return;
        case Kind::Serial: {
            bool start = false;
            {
                std::lock_guard lock(serial_->mutex);
                serial_->tasks.push_back(std::move(task));
                start = !std::exchange(serial_->draining, true);
            }
            // One drain job at a time keeps the tasks in order; it holds the queue alive.
            if (start) Pool::shared().submit([self = shared_from_this()] { self->drain(); });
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
    std::promise<void> done;
    auto finished = done.get_future();
    async([&task, &done] {
        task();
        done.set_value();
    });
    finished.wait();
}

bool WorkQueue::isCurrent() const {
    if (kind_ == Kind::Main) return RunLoop::main().isLoopThread();
    return currentQueue == this;
}

}  // namespace base
