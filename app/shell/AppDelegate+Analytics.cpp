// The application delegate's analytics part, which only the messaging
// service's demo build of the app would start.

#include "app/foundation/QivConfig.hpp"
#include "app/shell/AppDelegate.hpp"
#include "platform/base/Bundle.hpp"
#include "services/analytics/UsageAnalytics.hpp"

void AppDelegate::setupUsageAnalytics() {
    const auto& config = QivConfig::shared();
    const auto info = base::Bundle::main().infoDictionary();
    const auto identifier = info.contains("CFBundleIdentifier") ? info["CFBundleIdentifier"] : base::Value();
    if (!identifier.is_string() || identifier.get<std::string>() != config.value("im_demo_bundle_id")) return;
    auto& analytics = analytics::UsageAnalytics::shared();
    analytics.startWithAppKey(config.value("analytics_app_key"), analytics::UsageAnalytics::kReportOnLaunch,
                              "");
    analytics.setLogEnabled(false);
}
