#include "platform/base/Heap.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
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

namespace {

std::jthread faultInRange(std::uintptr_t first, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = (first + page - 1) & ~(page - 1);
    const std::uintptr_t end = (first + bytes) & ~(page - 1);
    if (end <= start) return {};
    // In pages of the usual size: populating holds the process's memory map,
    // so every thread that maps memory (a stack, a library, a font) waits for
    // it, and a host can take several times longer to hand out huge pages
    // than small ones.
    return std::jthread(
        [start, end] { ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE); });
#else
    (void)first;
    (void)bytes;
    return {};
#endif
}

}  // namespace

std::jthread faultInPagesAhead(const void* first, std::size_t bytes) {
    return faultInRange(reinterpret_cast<std::uintptr_t>(first), bytes);
}

std::jthread faultInHeapAhead(std::size_t bytes) {
#if defined(__GLIBC__)
    void* block = std::malloc(bytes);
    if (!block) return {};
    // Only its address is kept: the block itself is the heap's again.
    const auto first = reinterpret_cast<std::uintptr_t>(block);
    std::free(block);
    return faultInRange(first, bytes);
#else
    (void)bytes;
    return {};
#endif
}

void applyStartUpSettings() { keepFreedHeap(); }

}  // namespace base
