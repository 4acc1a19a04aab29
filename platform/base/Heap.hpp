#pragma once

#include <cstddef>

namespace base {

// A list screen drops a page of records (a few megabytes) whenever it loads the
// next one. By default glibc hands such freed memory back to the system at once
// and the next page faults it in again, which costs more than decoding the
// page. Keeping up to `bytes` of freed heap avoids that round trip; call once,
// early in main. Does nothing on other C libraries.
inline constexpr std::size_t kDefaultKeptHeap = std::size_t{16} << 20;

void keepFreedHeap(std::size_t bytes = kDefaultKeptHeap);

}  // namespace base
