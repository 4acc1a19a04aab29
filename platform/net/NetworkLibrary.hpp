#pragma once
// The network library (libcurl) is opened by Kovi itself, not by the dynamic
// loader before main (platform/base/LazyLibrary.hpp): its first call opens it,
// and a caller on another thread meanwhile waits for it.

namespace net {

// Opens the network library now, if it is not open yet. A program that needs
// the network at once calls it on a thread of its own at its start, so that
// the loading overlaps the rest of the start instead of preceding it.
void openNetworkLibrary();

}  // namespace net
