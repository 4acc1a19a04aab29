#pragma once
// Formats and parses dates with a pattern ("yyyy.MM.dd HH:mm:ss", "ah:mm",
// "EEEE ah:mm") in a time zone and locale; both default to the device's.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Date.hpp"

namespace base {

class DateFormatter {
public:
    // Empty zone or locale ids mean the device's at the time of each call.
    explicit DateFormatter(std::string pattern = {}, std::string timeZone = {}, std::string locale = {});
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    const std::string& pattern() const { return pattern_; }
    void setPattern(std::string pattern);
    const std::string& timeZone() const { return timeZone_; }
    void setTimeZone(std::string id);
    const std::string& locale() const { return locale_; }
    void setLocale(std::string id);

    std::string format(Date date) const;
    // The whole text must match the pattern; anything else is absent.
    std::optional<Date> parse(std::string_view text) const;

private:
    struct Engine;
    Engine& engine() const;

    std::string pattern_;
    std::string timeZone_;
    std::string locale_;
    mutable std::unique_ptr<Engine> engine_;
};

}  // namespace base
