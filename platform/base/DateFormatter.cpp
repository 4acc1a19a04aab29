#include "platform/base/DateFormatter.hpp"

#include <unicode/smpdtfmt.h>

#include <cmath>

#include "platform/base/Icu.hpp"
#include "platform/base/Locale.hpp"
#include "platform/base/TimeZone.hpp"

namespace base {

// The ICU formatter, rebuilt when the pattern, zone or locale it was made for changes.
struct DateFormatter::Engine {
    std::string pattern, zone, locale;
    std::unique_ptr<icu::SimpleDateFormat> format;
};

DateFormatter::DateFormatter(std::string pattern, std::string timeZone, std::string locale)
    : pattern_(std::move(pattern)), timeZone_(std::move(timeZone)), locale_(std::move(locale)) {}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

void DateFormatter::setPattern(std::string pattern) { pattern_ = std::move(pattern); }
void DateFormatter::setTimeZone(std::string id) { timeZone_ = std::move(id); }
void DateFormatter::setLocale(std::string id) { locale_ = std::move(id); }

DateFormatter::Engine& DateFormatter::engine() const {
    std::string zone = timeZone_.empty() ? TimeZone::current() : timeZone_;
    std::string locale = locale_.empty() ? Locale::current() : locale_;
    if (engine_ && engine_->pattern == pattern_ && engine_->zone == zone && engine_->locale == locale) {
        return *engine_;
    }
    auto fresh = std::make_unique<Engine>();
    fresh->pattern = pattern_;
    fresh->zone = zone;
    fresh->locale = locale;
    UErrorCode status = U_ZERO_ERROR;
    fresh->format = std::make_unique<icu::SimpleDateFormat>(icu_bridge::toIcu(pattern_),
                                                            icu_bridge::locale(locale), status);
    if (U_FAILURE(status)) {
        fresh->format.reset();
    } else {
        fresh->format->adoptTimeZone(icu_bridge::timeZone(zone).release());
        // The platform's formatter is strict: "2015.13.45" is no date.
        fresh->format->setLenient(false);
    }
    engine_ = std::move(fresh);
    return *engine_;
}

std::string DateFormatter::format(Date date) const {
    auto& e = engine();
    double seconds = date.timeIntervalSince1970();
    if (!e.format || !std::isfinite(seconds)) return {};
    icu::UnicodeString out;
    e.format->format(static_cast<UDate>(seconds * 1000.0), out);
    return icu_bridge::fromIcu(out);
}

std::optional<Date> DateFormatter::parse(std::string_view text) const {
    auto& e = engine();
    if (!e.format || text.empty()) return std::nullopt;
    icu::UnicodeString input = icu_bridge::toIcu(text);
    icu::ParsePosition position(0);
    UDate when = e.format->parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return Date(when / 1000.0);
}

}  // namespace base
