#pragma once
// SIGINT and SIGTERM end a program calmly: they are blocked in every thread and
// one thread waits for them with sigwait and calls `onStop` (never a signal
// handler, which could interrupt a lock). Call it first in main, before any
// other thread starts: threads inherit the blocked signals.

#include <functional>

namespace base {

void onStopSignals(std::function<void()> onStop);

}  // namespace base
