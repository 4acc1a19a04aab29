/*
 * Wraps ICU regular expressions: the constructor compiles the pattern once, and each call converts
 * its text to an ICU string and runs a new matcher over it. ICU failures become plain results, no
 * match or the unchanged text, so callers get no error; isValid tells only whether the pattern
 * compiled.
 */
#include "platform/base/Regex.hpp"

#include <unicode/regex.h>

#include "platform/base/Icu.hpp"
#include "platform/base/Log.hpp"

namespace base {

struct Regex::Pattern {
    // A compiled pattern is immutable and safe to share; each call makes its own matcher.
    std::unique_ptr<icu::RegexPattern> compiled;
};

Regex::Regex(std::string_view pattern, Options options) {
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    uint32_t flags = options == Options::CaseInsensitive ? UREGEX_CASE_INSENSITIVE : 0;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu_bridge::toIcu(pattern), flags, where, status));
    if (U_FAILURE(status) || !compiled) {
        logWarning("regular expression does not compile: " + std::string(pattern));
        return;
    }
    pattern_ = std::make_unique<Pattern>();
    pattern_->compiled = std::move(compiled);
}

// Defined here because Pattern is incomplete in the header, and unique_ptr needs the full type to
// delete it.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

namespace {

// The matcher refers to the pattern and input without copying them, so both must outlive it;
// callers keep the converted text in a local instead of passing a temporary.
std::unique_ptr<icu::RegexMatcher> matcherFor(const icu::RegexPattern& pattern, const icu::UnicodeString& input) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern.matcher(input, status));
    if (U_FAILURE(status)) return nullptr;
    return m;
}

}  // namespace

bool Regex::matches(std::string_view text) const {
    if (!pattern_) return false;
    icu::UnicodeString input = icu_bridge::toIcu(text);
    auto m = matcherFor(*pattern_->compiled, input);
    UErrorCode status = U_ZERO_ERROR;
    return m && m->matches(status) && U_SUCCESS(status);
}

bool Regex::contains(std::string_view text) const { return firstMatch(text).has_value(); }

std::optional<text::Range> Regex::firstMatch(std::string_view text) const {
    if (!pattern_) return std::nullopt;
    icu::UnicodeString input = icu_bridge::toIcu(text);
    auto m = matcherFor(*pattern_->compiled, input);
    if (!m) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    if (!m->find(0, status) || U_FAILURE(status)) return std::nullopt;
    int32_t start = m->start(status);
    int32_t end = m->end(status);
    if (U_FAILURE(status)) return std::nullopt;
    // The second value is a length, not an end. An empty match still counts: "a*" on "bbb" gives
    // start 0 and length 0, so contains returns true.
    return text::Range{static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)};
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const {
    if (!pattern_) return std::string(text);
    icu::UnicodeString input = icu_bridge::toIcu(text);
    auto m = matcherFor(*pattern_->compiled, input);
    if (!m) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out = m->replaceAll(icu_bridge::toIcu(replacement), status);
    // A template naming a group the pattern lacks, such as "$3" with one group, fails in ICU; the
    // original text is returned then, not a partial result.
    if (U_FAILURE(status)) return std::string(text);
    return icu_bridge::fromIcu(out);
}

}  // namespace base
