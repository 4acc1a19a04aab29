#pragma once
// SIGINT and SIGTERM end a program calmly: they are blocked in every thread and
// one thread waits for them with sigwait and calls `onStop` (never a signal
// handler, which could interrupt a lock). Call it first in main, before any
// other thread starts: threads inherit the blocked signals.
//
// `onStop` runs for every signal that comes, however many, until the handle
// returned goes; after that they are taken and nothing runs. Keep the handle
// in main after what `onStop` touches, so that it goes first: the waiting
// thread outlives main, and a signal during the program's end must not reach
// what has already gone.
//
//   std::mutex mutex;
//   const auto stopSignals = base::onStopSignals([&] { std::lock_guard lock(mutex); ... });

#include <functional>
#include <memory>

namespace base {

class StopSignals {
public:
    StopSignals(StopSignals&&) noexcept = default;
    StopSignals& operator=(StopSignals&&) noexcept = default;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    // Waits for a call of `onStop` under way.
    ~StopSignals();

    struct Slot;

private:
    friend StopSignals onStopSignals(std::function<void()> onStop);
    explicit StopSignals(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}
    std::shared_ptr<Slot> slot_;
};

[[nodiscard]] StopSignals onStopSignals(std::function<void()> onStop);

}  // namespace base
