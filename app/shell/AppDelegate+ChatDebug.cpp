// The private chat server a tester switches on in the user defaults; its
// defaults (a demo key and hosts) are settings, never built in.

#include "app/foundation/QivConfig.hpp"
#include "app/shell/AppDelegate.hpp"
#include "platform/base/UserDefaults.hpp"
#include "services/im/ImClient.hpp"

namespace {

// The stored text under `key`; an absent one gets `fallback`, stored back.
std::string storedOrDefault(base::UserDefaults& defaults, std::string_view key, const std::string& fallback) {
    if (defaults.objectForKey(key)) return defaults.stringForKey(key);
    defaults.setObject(fallback, key);
    return fallback;
}

}  // namespace

bool AppDelegate::isSpecifyServer() {
    auto& defaults = base::UserDefaults::standard();
    if (!defaults.boolForKey("identifier_enable")) return false;
    const auto& config = QivConfig::shared();
    std::string appKey = storedOrDefault(defaults, "identifier_appkey", config.value("im_demo_app_key"));
    std::string imServer = storedOrDefault(defaults, "identifier_imserver", config.value("im_demo_im_server"));
    std::string imPort = storedOrDefault(defaults, "identifier_import", "443");
    std::string restServer = storedOrDefault(defaults, "identifier_restserver", config.value("im_demo_rest_server"));
    defaults.synchronize();
    im::ImClient::shared().registerPrivateServer(appKey, config.value("im_apns_cert_name"), restServer, imServer,
                                                 config.value("im_group_domain"), config.value("im_chat_domain"),
                                                 imPort);
    return true;
}
