#pragma once
// Internal to platform/base: the bridge between our UTF-8 texts and ICU's
// UTF-16 strings, and the injectable device settings. Only .cpp files of this
// folder include it.

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace base::icu_bridge {

inline icu::UnicodeString toIcu(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

inline std::string fromIcu(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::Locale locale(std::string_view id);
std::unique_ptr<icu::TimeZone> timeZone(std::string_view id);

// A device setting (locale, time zone) that tests may override; unset means
// the system's.
class DeviceSetting {
public:
    std::optional<std::string> get() const {
        std::lock_guard lock(mutex_);
        if (id_.empty()) return std::nullopt;
        return id_;
    }
    void set(std::string id) {
        std::lock_guard lock(mutex_);
        id_ = std::move(id);
    }

private:
    mutable std::mutex mutex_;
    std::string id_;
};

DeviceSetting& localeSetting();
DeviceSetting& timeZoneSetting();

}  // namespace base::icu_bridge
