/*
 * Polls the reachability flags with a repeating timer and posts only when the status derived from
 * them differs from the last one stored. Starting stores the first status without posting it.
 */
#include "platform/net/ReachabilityMonitor.hpp"

#include "platform/base/NotificationCenter.hpp"
#include "platform/net/Reachability.hpp"

namespace net {

std::shared_ptr<ReachabilityMonitor> ReachabilityMonitor::reachabilityForInternetConnection() {
    return std::make_shared<ReachabilityMonitor>();
}

NetworkStatus ReachabilityMonitor::currentReachabilityStatus() const {
    auto flags = Reachability::flagsForZeroAddress();
    // A connection that must first be made is no way out yet.
    if (!flags || !flags->reachable || flags->connectionRequired) return NetworkStatus::NotReachable;
    return NetworkStatus::ReachableViaWiFi;
}

bool ReachabilityMonitor::startNotifier() {
    last_ = currentReachabilityStatus();
    // A second start replaces the running timer, so there is still one check per period.
    timer_.invalidate();
    timer_ = base::Timer::scheduled(kCheckSeconds, true, base::bind(weak_from_this(), &ReachabilityMonitor::check));
    return true;
}

void ReachabilityMonitor::stopNotifier() { timer_.invalidate(); }

void ReachabilityMonitor::check() {
    const NetworkStatus now = currentReachabilityStatus();
    if (now == last_) return;
    // Stored before the post, so an observer that leads back here does not have the same change
    // posted again.
    last_ = now;
    base::NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, shared_from_this());
}

}  // namespace net
