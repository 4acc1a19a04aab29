/*
 * Answers from a script when one is set and otherwise from the system's interface list. The script
 * is one process-wide value, which the setter, reset and the registered test reset all overwrite.
 */
#include "platform/net/Reachability.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <memory>

#include "platform/base/TestResets.hpp"

namespace net {
namespace {

struct ReachabilityScript {
    // Kept apart from the flags because absent flags are themselves a scripted answer: a failed
    // read.
    bool scripted = false;
    std::optional<ReachabilityFlags> flags;
};

ReachabilityScript& reachabilityScript() {
    static ReachabilityScript script;
    // Runs once, on the first use of the script, so later calls do not register the reset again.
    static const bool registered =
        (base::registerTestReset("net::Reachability", [] { reachabilityScript() = {}; }), true);
    (void)registered;
    return script;
}

struct IfAddrsDeleter {
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

}  // namespace

std::optional<ReachabilityFlags> Reachability::flagsForZeroAddress() {
    if (const auto& script = reachabilityScript(); script.scripted) return script.flags;
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0) return std::nullopt;
    std::unique_ptr<ifaddrs, IfAddrsDeleter> list(raw);
    ReachabilityFlags flags;
    for (const ifaddrs* it = list.get(); it; it = it->ifa_next) {
        if (!it->ifa_addr || (it->ifa_flags & IFF_LOOPBACK)) continue;
        if (!(it->ifa_flags & IFF_UP) || !(it->ifa_flags & IFF_RUNNING)) continue;
        int family = it->ifa_addr->sa_family;
        // An interface can be listed without an IP address, so the family decides. When no entry
        // qualifies, the answer is unreachable flags, not an absent one.
        if (family == AF_INET || family == AF_INET6) {
            flags.reachable = true;
            break;
        }
    }
    return flags;
}

void Reachability::setScriptedFlags(std::optional<ReachabilityFlags> flags) {
    reachabilityScript() = {true, flags};
}

void Reachability::reset() { reachabilityScript() = {}; }

}  // namespace net
