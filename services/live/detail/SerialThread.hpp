#pragma once
// A thread of the library's own that runs its tasks one at a time, in order:
// the push session's queue. Unlike the shared work pool, a task here may block
// on the network without starving anyone else.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace live::detail {

class SerialThread {
public:
    using Task = std::function<void()>;

    SerialThread();
    // Runs what is queued, then joins.
    ~SerialThread();
    SerialThread(const SerialThread&) = delete;
    SerialThread& operator=(const SerialThread&) = delete;

    void post(Task task);
    // Runs `task` and waits for it; on the thread itself it runs at once.
    void sync(const Task& task);
    bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }
    // Tasks queued and not yet started.
    std::size_t pending() const;
    // Whether nothing is queued or running.
    bool isIdle() const;
    // Waits until nothing is queued or running.
    void waitIdle();

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Task> tasks_;
    bool busy_ = false;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace live::detail
