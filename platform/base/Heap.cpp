#include "platform/base/Heap.hpp"

#include <algorithm>
#include <climits>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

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

std::jthread faultInHeapAhead(std::size_t bytes) {
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
    void* block = std::malloc(bytes);
    if (!block) return {};
    const auto first = reinterpret_cast<std::uintptr_t>(block);
    std::free(block);
    // Whole pages inside the block only: the heap's own bookkeeping is around it.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = (first + page - 1) & ~(page - 1);
    const std::uintptr_t end = (first + bytes) & ~(page - 1);
    if (end <= start) return {};
    // Only page tables change. Were the pages given back to the system
    // meanwhile, the call fails and nothing else happens.
    return std::jthread([start, end] { ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE); });
#else
    (void)bytes;
    return {};
#endif
}

void applyStartUpSettings() { keepFreedHeap(); }

}  // namespace base
