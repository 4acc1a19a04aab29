/*
 * Remembers the version last run as one float in the user defaults and compares it with the
 * bundle's. isFirstRun looks only at whether the key exists, so after setFirstRun it answers no,
 * while isFirstRunCurrentVersion answers yes because -1 differs from the running version.
 */
#include "app/foundation/UIApplication+Additions.hpp"

#include "platform/base/Bundle.hpp"
#include "platform/base/Text.hpp"
#include "platform/base/UserDefaults.hpp"

namespace {

constexpr const char* kRunVersionKey = "version";

}  // namespace

float version(const ui::Application&) {
    auto info = base::Bundle::main().infoDictionary();
    auto it = info.find("CFBundleVersion");
    if (it == info.end()) return 0;
    if (it->is_number()) return it->get<float>();
    return it->is_string() ? base::text::floatValue(it->get<std::string>()) : 0.0f;
}

bool isFirstRun(const ui::Application&) {
    return !base::UserDefaults::standard().objectForKey(kRunVersionKey).has_value();
}

void setFirstRun(ui::Application&) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setFloat(-1, kRunVersionKey);
    defaults.synchronize();
}

void setNotFirstRun(ui::Application& app) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setFloat(version(app), kRunVersionKey);
    defaults.synchronize();
}

bool isFirstRunCurrentVersion(const ui::Application& app) {
    if (isFirstRun(app)) return true;
    // Both sides come from version() as floats, so they are compared exactly; 1.2.3 and 1.2.4 both
    // read as 1.2 and count as the same version.
    return base::UserDefaults::standard().floatForKey(kRunVersionKey) != version(app);
}
