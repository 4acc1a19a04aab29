/*
 * Runs queued tasks in order on one owned thread, never holding the mutex during a task, so a task
 * may post more. Posting signals wake_; emptying the queue signals idle_.
 */
#include "services/live/detail/SerialThread.hpp"

namespace live::detail {

// thread_ is declared last, so the mutex, conditions and queue exist before run() touches them.
SerialThread::SerialThread() : thread_([this] { run(); }) {}

SerialThread::~SerialThread() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SerialThread::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void SerialThread::sync(const Task& task) {
    if (isCurrent()) {
        task();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    post([&] {
        task();
        // Signalling under the lock keeps the caller from returning and destroying these locals
        // while this task still uses them.
        std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
}

std::size_t SerialThread::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

bool SerialThread::isIdle() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty() && !busy_;
}

void SerialThread::waitIdle() {
    std::unique_lock lock(mutex_);
    // A task must not call this on its own thread: busy_ stays true until that task returns.
    idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

void SerialThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || !tasks_.empty(); });
        if (tasks_.empty()) return;  // quit with nothing left
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        busy_ = true;
        lock.unlock();
        task();
        lock.lock();
        busy_ = false;
        if (tasks_.empty()) idle_.notify_all();
    }
}

}  // namespace live::detail
