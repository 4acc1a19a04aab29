#pragma once
// The usage-analytics library (the overview's kind): started once with the
// application's key, a report policy and a channel, with a log of its own.
// Nothing leaves the machine: it keeps what it was started with, so callers
// and tests can see it.

#include <string>

namespace analytics {

class UsageAnalytics {
public:
    // Report when the application starts (the library's policy 1).
    static constexpr int kReportOnLaunch = 1;

    static UsageAnalytics& shared();

    // An empty channel is the library's default one.
    void startWithAppKey(const std::string& appKey, int reportPolicy, const std::string& channelId);
    void setLogEnabled(bool enabled) { logEnabled_ = enabled; }

    bool isStarted() const { return started_; }
    const std::string& appKey() const { return appKey_; }
    int reportPolicy() const { return reportPolicy_; }
    const std::string& channelId() const { return channelId_; }
    bool isLogEnabled() const { return logEnabled_; }

    // Tests: not started, log on.
    void reset();

    UsageAnalytics(const UsageAnalytics&) = delete;
    UsageAnalytics& operator=(const UsageAnalytics&) = delete;

private:
    UsageAnalytics() = default;

    bool started_ = false;
    std::string appKey_;
    int reportPolicy_ = 0;
    std::string channelId_;
    bool logEnabled_ = true;
};

}  // namespace analytics
