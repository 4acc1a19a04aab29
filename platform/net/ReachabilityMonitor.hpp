#pragma once
// Follows the device's way out to the network (Reachability's answer for the
// zero address) and posts kReachabilityChangedNotification, with the monitor
// as its object, each time the status changes after the notifier started.
// It looks again every second of the main run loop's clock, so tests script
// the flags and move the clock. Main thread.

#include <memory>

#include "platform/base/RunLoop.hpp"

namespace net {

enum class NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

inline constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

class ReachabilityMonitor : public std::enable_shared_from_this<ReachabilityMonitor> {
public:
    static constexpr double kCheckSeconds = 1;

    static std::shared_ptr<ReachabilityMonitor> reachabilityForInternetConnection();

    // Starts following; the status now is the one later changes are told against.
    bool startNotifier();
    void stopNotifier();
    NetworkStatus currentReachabilityStatus() const;

private:
    void check();

    base::Timer timer_;
    NetworkStatus last_ = NetworkStatus::NotReachable;
};

}  // namespace net
