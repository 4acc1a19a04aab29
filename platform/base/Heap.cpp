#include "platform/base/Heap.hpp"

#include <climits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace base {

void keepFreedHeap(std::size_t bytes) {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, bytes > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(bytes));
#else
    (void)bytes;
#endif
}

}  // namespace base
