#include "platform/base/Heap.hpp"

#include <algorithm>
#include <climits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace base {

void keepFreedHeap(std::size_t bytes) {
#if defined(__GLIBC__)
    // glibc refuses a mapping threshold above 32 MiB on 64-bit systems.
    constexpr std::size_t kLargestMapThreshold = std::size_t{32} << 20;
    const int kept = static_cast<int>(std::min(bytes, static_cast<std::size_t>(INT_MAX)));
    mallopt(M_TRIM_THRESHOLD, kept);
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(std::min(bytes, kLargestMapThreshold)));
#else
    (void)bytes;
#endif
}

void applyStartUpSettings() { keepFreedHeap(); }

}  // namespace base
