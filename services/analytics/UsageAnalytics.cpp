/*
 * Keeps in memory whether analytics was started and with which settings; the one shared instance
 * registers its own reset, so a test can begin from the defaults.
 */
#include "services/analytics/UsageAnalytics.hpp"

#include "platform/base/Log.hpp"
#include "platform/base/TestResets.hpp"

namespace analytics {

UsageAnalytics& UsageAnalytics::shared() {
    static UsageAnalytics analytics;
    // Being static, it registers the reset once, on the first call; the comma expression supplies
    // the bool.
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("analytics::UsageAnalytics", [] { analytics.reset(); }), true);
    return analytics;
}

void UsageAnalytics::startWithAppKey(const std::string& appKey, int reportPolicy,
                                     const std::string& channelId) {
    started_ = true;
    appKey_ = appKey;
    reportPolicy_ = reportPolicy;
    channelId_ = channelId;
    if (logEnabled_) base::logInfo("analytics: started, report policy " + std::to_string(reportPolicy));
}

void UsageAnalytics::reset() {
    started_ = false;
    appKey_.clear();
    reportPolicy_ = 0;
    channelId_.clear();
    logEnabled_ = true;
}

}  // namespace analytics
