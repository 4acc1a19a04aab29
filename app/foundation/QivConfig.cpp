/*
 * Keeps the app's settings by name and builds server addresses from them. load reads the config
 * file through fromText and then lays environment values over it; value answers from the result
 * and falls back to the sandbox defaults. shared loads at its first call and keeps one config
 * behind a mutex; setShared replaces it, and reload drops it so that the next shared call reads
 * file and environment again. The address functions work from the current values at each call.
 */
#include "app/foundation/QivConfig.hpp"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/base/Files.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/TestResets.hpp"

namespace {

// Every setting the app knows; each can also come from KOVI_<NAME in capitals>.
constexpr std::string_view kKnownNames[] = {
    "api_base",          "web_host",        "logistics_host", "test_host",
    "share_app_key",     "wechat_app_id",   "wechat_app_secret", "qq_app_id",
    "qq_app_key",        "weibo_redirect_url", "im_app_key",   "im_apns_cert_name",
    "alipay_partner",    "alipay_seller",   "logistics_key",
    "alipay_public_key", "alipay_private_key", "payment_script", "share_url",
    "im_demo_app_key",   "im_demo_im_server", "im_demo_rest_server", "im_chat_domain", "im_group_domain",
    "chat_login_screen", "chat_tabs", "analytics_app_key", "im_demo_bundle_id",
};

// Sandbox values of the outside services, so a fresh checkout runs as is.
const std::map<std::string, std::string, std::less<>>& sandboxDefaults() {
    // Built at the first call, so it is ready even for a setting read during static
    // initialisation.
    static const std::map<std::string, std::string, std::less<>> defaults = {
        {"share_app_key", "kovi-sandbox"},
        {"wechat_app_id", "wxkovisandbox"},
        {"wechat_app_secret", "kovi-sandbox"},
        {"qq_app_id", "100000000"},
        {"qq_app_key", "kovi-sandbox"},
        {"weibo_redirect_url", "http://127.0.0.1:8600/sina2/callback"},
        {"share_url", "http://127.0.0.1:8600/social"},
        {"im_app_key", "kovi#sandbox"},
        {"im_apns_cert_name", "kovi_sandbox"},
        // The private chat server a tester can switch to in the user defaults.
        {"im_demo_app_key", "kovi#demo"},
        {"im_demo_im_server", "127.0.0.1"},
        {"im_demo_rest_server", "127.0.0.1"},
        {"im_chat_domain", "chat.kovi.local"},
        {"im_group_domain", "conference.kovi.local"},
        // The usage analytics start only in the messaging service's demo build, named by its bundle.
        {"analytics_app_key", "6b97b59b53a5daf1e098e441"},
        {"im_demo_bundle_id", "com.kovi.imdemo"},
        {"alipay_partner", "kovi-sandbox"},
        {"alipay_seller", "kovi-sandbox"},
        {"logistics_key", "kovi-sandbox"},
        // The sandbox's own key pair (tools/sandbox/keys, tests/fixtures/pay): the sandbox server signs
        // orders with its private half, which is never built in.
        {"alipay_public_key",
         "MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQDpKa1txW9V3wDW34g9kyKe3nbmsZcz68tGO4s4/"
         "pZ2ewT3pHDahrnChTbJewfR55VB"
         "Usq18owmpPAUZqIYUvxFkNpseFLGpIHnJLkG18w1W5cQUJRRq6ku9jGgru8zsRyKCPPkt7LDPvQhdWKotPKzhdih/GviFQtxpn/"
         "uNpwN"
         "GwIDAQAB"},
    };
    return defaults;
}

std::string trimmed(std::string_view s) {
    // The cast is needed because isspace is undefined for negative char values, which bytes beyond
    // ASCII can be.
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// Takes off every slash at the end, so cacheBase can append a path that starts with "/" without
// doubling it.
std::string withoutTrailingSlash(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

// "api_base" becomes "KOVI_API_BASE"; digits and underscores stay as they are.
std::string envName(std::string_view name) {
    std::string env = "KOVI_";
    for (char c : name) env += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return env;
}

std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}

struct SharedSlot {
    std::optional<QivConfig> config;
    // Each test has a home, and so a config file, of its own.
    SharedSlot() {
        // The slot is first built inside a call that holds sharedMutex, and reload locks that
        // mutex itself, so the callback must run later and not during registration.
        base::registerTestReset("QivConfig", [] { QivConfig::reload(); });
    }
};

// Does no locking of its own: callers hold sharedMutex.
std::optional<QivConfig>& sharedSlot() {
    static SharedSlot slot;
    return slot.config;
}

// An origin given alone ("http://host:port") gains the API path; an address that
// already names a path is taken as the endpoint itself.
std::string endpointFrom(std::string origin) {
    origin = withoutTrailingSlash(std::move(origin));
    auto scheme = origin.find("://");
    auto pathStart = origin.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (pathStart == std::string::npos) origin += QivConfig::kApiPath;
    return origin;
}

}  // namespace

// The reference points into the shared slot and outlives the lock. setShared changes the object
// behind it and reload destroys it, so do not keep it across either.
const QivConfig& QivConfig::shared() {
    std::lock_guard lock(sharedMutex());
    // Loading under the lock makes simultaneous first callers share one load. load must not call
    // shared, since the mutex is not recursive.
    if (!sharedSlot()) sharedSlot() = load();
    return *sharedSlot();
}

void QivConfig::setShared(QivConfig config) {
    std::lock_guard lock(sharedMutex());
    sharedSlot() = std::move(config);
}

void QivConfig::reload() {
    std::lock_guard lock(sharedMutex());
    sharedSlot().reset();
}

QivConfig QivConfig::load() {
    base::Files::fs::path file;
    // An empty KOVI_CONFIG picks the file in the home folder, as an unset one does.
    if (const char* path = std::getenv("KOVI_CONFIG"); path && *path) {
        file = path;
    } else {
        file = base::Files::home() / "kovi.conf";
    }
    QivConfig config;
    if (auto text = base::Files::read(file)) {
        config = fromText(*text);
    } else if (std::getenv("KOVI_CONFIG")) {
        // With KOVI_CONFIG unset, a missing kovi.conf is normal and passes silently.
        base::logWarning("config file " + file.string() + " cannot be read; using defaults");
    }
    // Runs after the file so that the environment wins. An empty variable is ignored and cannot
    // blank a setting, and a name outside the list can come only from the file.
    for (auto name : kKnownNames) {
        if (const char* env = std::getenv(envName(name).c_str()); env && *env) config.set(name, env);
    }
    return config;
}

QivConfig QivConfig::fromText(std::string_view text) {
    QivConfig config;
    std::size_t lineNo = 0;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string line = trimmed(text.substr(0, end));
        // The last line may lack a line break; npos + 1 would wrap to 0, remove nothing and loop
        // forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before blank lines and comments are skipped, so the number in the warning is the
        // line's place in the file.
        ++lineNo;
        if (line.empty() || line.front() == '#') continue;
        // Only the first "=" splits, so a value may hold more of them: "logistics_key=ab==" gives
        // "ab==".
        auto eq = line.find('=');
        if (eq == std::string::npos) {
            base::logWarning("kovi.conf line " + std::to_string(lineNo) + " has no '=': skipped");
            continue;
        }
        config.set(trimmed(std::string_view(line).substr(0, eq)),
                   trimmed(std::string_view(line).substr(eq + 1)));
    }
    return config;
}

std::string QivConfig::value(std::string_view name) const {
    // An empty stored value counts as not set: after "share_url=" in the file, the sandbox default
    // still answers.
    if (auto it = values_.find(name); it != values_.end() && !it->second.empty()) return it->second;
    if (auto it = sandboxDefaults().find(name); it != sandboxDefaults().end()) return it->second;
    return {};
}

bool QivConfig::isOn(std::string_view name) const {
    std::string text = value(name);
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Case does not matter, so "On" and "TRUE" count; any other text is off, as is a setting with
    // no value.
    return text == "1" || text == "on" || text == "true" || text == "yes";
}

void QivConfig::set(std::string_view name, std::string value) {
    // A later value replaces an earlier one, so the last of two equal names in the file wins.
    values_.insert_or_assign(std::string(name), std::move(value));
}

std::string QivConfig::apiBase() const {
    auto base = value("api_base");
    // api_base has no sandbox default, so without a setting it is empty here and the sandbox
    // origin takes its place.
    return endpointFrom(base.empty() ? std::string(kSandboxOrigin) : base);
}

std::string QivConfig::webHost() const { return origin("web_host"); }

std::string QivConfig::cacheBase() const { return webHost() + "/mobile/cache/"; }

std::string QivConfig::logisticsHost() const { return origin("logistics_host"); }

std::string QivConfig::testHost() const { return origin("test_host"); }

std::string QivConfig::origin(std::string_view name) const {
    auto host = value(name);
    return withoutTrailingSlash(host.empty() ? std::string(kSandboxOrigin) : host);
}
