#pragma once
// Queues of work off (or onto) the main thread: the main queue runs on
// RunLoop::main(); global work runs on a small shared pool of threads; a serial
// queue runs its tasks one at a time, in order, on that pool. Work that touches
// screens hops back with WorkQueue::main().async(...).

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace base {

class WorkQueue : public std::enable_shared_from_this<WorkQueue> {
public:
    using Task = std::function<void()>;
    enum class Kind { Main, Global, Serial };

    static WorkQueue& main();
    static WorkQueue& global();
    static std::shared_ptr<WorkQueue> makeSerial(std::string label);

    // Runs `fn` once per flag, whichever thread comes first; the others wait.
    template <typename F>
    static void once(std::once_flag& flag, F&& fn) {
        std::call_once(flag, std::forward<F>(fn));
    }

    Kind kind() const { return kind_; }
    const std::string& label() const { return label_; }

    void async(Task task);
    // After `seconds` on the main run loop's clock (manual in tests).
    void after(double seconds, Task task);
    // Runs `task` on this queue and waits for it. On the queue's own thread it
    // runs at once instead of waiting for itself forever; waiting on main from
    // another thread needs the main loop to be running.
    void sync(const Task& task);

    // Whether the calling thread is running a task of this queue.
    bool isCurrent() const;
    // Whether no global or serial work is queued or running anywhere.
    static bool allIdle();
    // Starts the threads behind global and serial queues now, on the calling
    // thread, rather than each on the task that first finds them all busy:
    // starting a thread takes its caller a good part of a millisecond, which
    // a start-up handing out many tasks at once can leave to another thread.
    static void startThreads();
    // Ends the threads behind global and serial queues: running tasks finish,
    // queued and later ones never run. For exit, before the libraries such
    // work uses tear themselves down.
    static void stopAll();

    struct Passkey {
    private:
        Passkey() = default;
        friend class WorkQueue;
    };
    WorkQueue(Passkey, Kind kind, std::string label);
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;
    ~WorkQueue();

private:
    struct Serial;
    void drain();

    Kind kind_;
    std::string label_;
    std::unique_ptr<Serial> serial_;
};

}  // namespace base
