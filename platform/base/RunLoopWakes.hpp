#pragma once
// How often the main run loop woke for its delayed tasks (timers, postAfter),
// tasks falling due at one moment counting once. A screen at rest should wake
// the loop seldom, or the process never sleeps; tests read it on the manual
// clock, benchmarks on the real one.

#include <cstdint>

namespace base {

std::uint64_t mainLoopTimedWakes();

}  // namespace base
