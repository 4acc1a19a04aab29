#pragma once

#include <cstddef>
#include <thread>

namespace base {

// A list screen drops a page of records (a few megabytes) whenever it loads the
// next one, and a window draws full-screen pictures frame after frame. By
// default glibc hands freed memory back to the system at once and the next
// page faults it in again, which costs more than decoding the page. Keeping up
// to `bytes` of freed heap avoids that round trip.
//
// Setting the trim threshold alone would also switch off glibc's sliding
// threshold for mapping large blocks, and every block over 128 KiB would be
// mapped and unmapped on each use; blocks up to `bytes` therefore come from the
// heap too. Call once, early in main. Does nothing on other C libraries.
inline constexpr std::size_t kDefaultKeptHeap = std::size_t{32} << 20;

void keepFreedHeap(std::size_t bytes = kDefaultKeptHeap);

// A page's first touch costs a fault, and on some machines that is several
// times what writing the page costs. This has a thread of its own fault in the
// whole pages within [first, first + bytes) in one call, as if written,
// leaving their contents as they are, while the caller goes on. Pages given
// back to the system meanwhile make the call fail, and nothing else happens. The
// thread is joined when the answer goes. Does nothing where the system cannot.
std::jthread faultInPagesAhead(const void* first, std::size_t bytes);

// The same for `bytes` of the calling thread's heap: they are taken and given
// back at once, and what the caller allocates next comes from pages already
// there, while the first screens, which the member waits for, take megabytes
// of it. The heap must keep that much freed (keepFreedHeap) for it to help.
// Does nothing on other C libraries.
std::jthread faultInHeapAhead(std::size_t bytes);

// What the app's process sets for itself before anything else runs (today the
// heap's setting). Benchmarks start the same way, so that they measure the
// process the app runs in.
void applyStartUpSettings();

}  // namespace base
