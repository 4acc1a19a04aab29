#pragma once
// Whether the device has a way out to the network at all, as the platform's
// reachability answers for the zero address: some interface other than the
// loopback is up, running and addressed. Read once per call; later changes
// are not followed.
//
// Scripted for tests: airplane mode (nothing reachable), a connection that
// must first be made, or flags that cannot be read.

#include <optional>

namespace net {

struct ReachabilityFlags {
    bool reachable = false;
    bool connectionRequired = false;
};

class Reachability {
public:
    // Absent when the flags cannot be read.
    static std::optional<ReachabilityFlags> flagsForZeroAddress();

    // --- Scripting ---
    // What flagsForZeroAddress answers instead of the interfaces.
    static void setScriptedFlags(std::optional<ReachabilityFlags> flags);
    // Back to reading the interfaces.
    static void reset();
};

}  // namespace net
