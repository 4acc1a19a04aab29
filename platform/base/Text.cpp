/*
 * Measures, checks, cuts, folds and scans UTF-8 texts. The checks and number scans walk the bytes
 * directly, while cutting, trimming and replacing convert to UTF-16, work on units and convert
 * back through one helper that measures first and fills second. That round trip turns malformed
 * input into U+FFFD, which is also how validUtf8 repairs a text. Ranges pass through snapped
 * before a cut, which keeps them in bounds and surrogate pairs whole. The number readers share two
 * scanners: the whole-text forms require that nothing but blanks remain, the leading-number forms
 * ignore the rest.
 */
#include "platform/base/Text.hpp"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace base::text {
namespace {

constexpr UChar32 kReplacement = 0xFFFD;

// U8_NEXT gives a negative value for malformed bytes; these count as not blank, so skipping stops
// at them.
bool isBlank(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }

std::size_t skipBlanks(std::string_view s, std::size_t i) {
    while (i < s.size()) {
        auto at = static_cast<int32_t>(i);
        UChar32 c;
        U8_NEXT(s.data(), at, static_cast<int32_t>(s.size()), c);
        if (!isBlank(c)) break;
        // Moved on only after the test, because U8_NEXT has already stepped past the character
        // that may end the blanks.
        i = static_cast<std::size_t>(at);
    }
    return i;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct Scanned {
    // Zero can mean failure because a successful scan has consumed at least one digit.
    std::size_t end = 0;  // 0 when nothing was read
    long long integer = 0;
    double real = 0;
};

// Sign and digits at `i`; saturates instead of overflowing.
Scanned scanIntegerAt(std::string_view s, std::size_t i) {
    Scanned out;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i >= s.size() || !isDigit(s[i])) return out;
    unsigned long long magnitude = 0;
    // The negative range reaches one further, to 2^63, so the limit depends on the sign.
    const unsigned long long limit =
        negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : static_cast<unsigned long long>(LLONG_MAX);
    for (; i < s.size() && isDigit(s[i]); ++i) {
        unsigned digit = static_cast<unsigned>(s[i] - '0');
        // Tested before multiplying, so nothing wraps. For 9223372036854775808 the last step has
        // magnitude 922337203685477580 and digit 8; (limit - 8) / 10 is 922337203685477579, so the
        // result becomes the limit. Once there it stays there, and the remaining digits are still
        // consumed.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    out.end = i;
    // 2^63 has no positive long long to negate, so that magnitude maps straight to LLONG_MIN.
    out.integer = negative ? (magnitude == limit ? LLONG_MIN : -static_cast<long long>(magnitude))
                           : static_cast<long long>(magnitude);
    return out;
}

// Decimal number with optional fraction and exponent at `i`.
Scanned scanRealAt(std::string_view s, std::size_t i) {
    Scanned out;
    std::size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Counts digits on both sides of the point, so "5." and ".5" are numbers but "." alone is not.
    std::size_t digits = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) ++digits;
    if (i < s.size() && s[i] == '.') {
        std::size_t j = i + 1;
        for (; j < s.size() && isDigit(s[j]); ++j) ++digits;
        if (digits > 0) i = j;
    }
    if (digits == 0) return out;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        // The exponent is taken only when a digit follows: "2e5" is read whole, while "2em" gives
        // 2 and ends before the "e".
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) ++j;
            i = j;
        }
    }
    // from_chars takes no leading '+'.
    std::size_t from = s[start] == '+' ? start + 1 : start;
    double value = 0;
    auto [ptr, ec] = std::from_chars(s.data() + from, s.data() + i, value);
    if (ec == std::errc::result_out_of_range) {
        // Too large saturates to infinity, too small to zero, as strtod does.
        std::string_view mantissaAndExp = s.substr(from, i - from);
        auto e = mantissaAndExp.find_first_of("eE");
        bool tiny = e != std::string_view::npos && e + 1 < mantissaAndExp.size() && mantissaAndExp[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        if (s[start] == '-') value = -value;
    }
    (void)ptr;
    out.end = i;
    out.real = value;
    return out;
}

}  // namespace

std::size_t length(std::string_view text) {
    std::size_t units = 0;
    auto size = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < size;) {
        UChar32 c;
        U8_NEXT(text.data(), i, size, c);
        // A malformed sequence gives a negative value and counts as one unit, the same as the
        // U+FFFD that toUtf16 puts there. This keeps the length equal to that of the converted
        // text.
        units += (c > 0xFFFF) ? 2 : 1;
    }
    return units;
}

namespace {

// Runs an ICU conversion twice: once to learn the size, once into the result.
template <typename Out, typename Convert>
Out converted(Convert convert) {
    Out out;
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    convert(nullptr, 0, &needed, &status);
    // The measuring call has no buffer, so U_BUFFER_OVERFLOW_ERROR is its normal outcome; another
    // failure gives an empty result.
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return out;
    out.resize(static_cast<std::size_t>(needed));
    // ICU functions return at once when handed a failed status, so the expected overflow must be
    // cleared before the second call.
    status = U_ZERO_ERROR;
    // The capacity leaves no room for a terminating NUL; ICU reports that as a warning, which
    // U_FAILURE does not count. The converter gets a null length pointer this time and must accept
    // it.
    convert(out.data(), needed, nullptr, &status);
    if (U_FAILURE(status)) out.clear();
    return out;
}

}  // namespace

namespace {

// The length of the bidi control starting at `i` (all three bytes long), else 0.
std::size_t bidiControlAt(std::string_view s, std::size_t i) {
    if (i + 2 >= s.size() || static_cast<unsigned char>(s[i]) != 0xE2) return 0;
    auto b1 = static_cast<unsigned char>(s[i + 1]), b2 = static_cast<unsigned char>(s[i + 2]);
    if (b1 == 0x80 && b2 >= 0xAA && b2 <= 0xAE) return 3;  // U+202A..U+202E
    if (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9) return 3;  // U+2066..U+2069
    return 0;
}

}  // namespace

bool hasBidiControls(std::string_view text) {
    // These controls all start with byte E2, so the search jumps between those bytes instead of
    // testing each position.
    for (std::size_t i = text.find('\xE2'); i != std::string_view::npos; i = text.find('\xE2', i + 1)) {
        if (bidiControlAt(text, i)) return true;
    }
    return false;
}

std::string withoutBidiControls(std::string_view text) {
    if (!hasBidiControls(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (std::size_t n = bidiControlAt(text, i)) {
            i += n;
            continue;
        }
        // Copying byte by byte is enough: E2 is never a continuation byte, so a match cannot begin
        // inside another character.
        out += text[i++];
    }
    return out;
}

bool hasControlCharacters(std::string_view text, bool lineBreaks) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The exemption covers these two alone; a tab is still refused in a text of several lines.
        if (lineBreaks && (byte == '\n' || byte == '\r')) continue;
        if (byte < 0x20 || byte == 0x7F) return true;
        // U+0080 to U+009F.
        const bool c1 = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (c1) return true;
    }
    // The direction marks and the line and paragraph separators besides the overrides.
    for (const char* mark : {"\u200E", "\u200F", "\u061C", "\u2028", "\u2029"}) {
        if (text.find(mark) != std::string_view::npos) return true;
    }
    return hasBidiControls(text);
}

std::string foldedForMatching(std::string_view text) {
    // Plain ASCII needs lower case only.
    if (std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
        std::string out(text);
        for (auto& ch : out) {
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        }
        return out;
    }
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* fold = unorm2_getNFKCCasefoldInstance(&status);
    // Without ICU's folding data the text comes back as it is, case included.
    if (U_FAILURE(status)) return std::string(text);
    const std::u16string units = toUtf16(text);
    const auto folded = converted<std::u16string>([&](char16_t* out, int32_t capacity, int32_t* needed, UErrorCode* s) {
        // unorm2_normalize returns the length instead of writing it through a pointer, so this
        // adapts it to the call that converted makes.
        const int32_t n = unorm2_normalize(fold, units.data(), static_cast<int32_t>(units.size()), out, capacity, s);
        if (needed) *needed = n;
    });
    return fromUtf16(folded);
}

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        // Bounds for the second byte, narrowed below for four lead bytes: E0 and F0 to refuse
        // overlong forms, ED to refuse surrogates, F4 to stop at U+10FFFF. Later bytes use the
        // full 80 to BF.
        unsigned char lo = 0x80, hi = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            // Stray continuation bytes, C0 and C1 (which could only begin overlong forms) and F5
            // upwards.
            return false;
        }
        // A sequence cut off by the end of the text. With two bytes left and `extra` 2, the third
        // byte is missing.
        if (s.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto b = static_cast<unsigned char>(s[i + k]);
            if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string validUtf8(std::string_view text) {
    if (isValidUtf8(text)) return std::string(text);
    return fromUtf16(toUtf16(text));
}

std::u16string toUtf16(std::string_view text) {
    if (text.empty()) return {};
    return converted<std::u16string>([text](char16_t* dest, int32_t capacity, int32_t* needed, UErrorCode* status) {
        u_strFromUTF8WithSub(dest, capacity, needed, text.data(), static_cast<int32_t>(text.size()), kReplacement,
                             nullptr, status);
    });
}

std::string fromUtf16(std::u16string_view units) {
    if (units.empty()) return {};
    return converted<std::string>([units](char* dest, int32_t capacity, int32_t* needed, UErrorCode* status) {
        u_strToUTF8WithSub(dest, capacity, needed, units.data(), static_cast<int32_t>(units.size()), kReplacement,
                           nullptr, status);
    });
}

namespace {

// Clips to the end, then steps back one unit if the index lies between the halves of a pair. A
// lone surrogate is not a pair and moves nothing.
std::size_t snapBoundary(const std::u16string& units, std::size_t at) {
    at = std::min(at, units.size());
    if (at > 0 && at < units.size() && U16_IS_TRAIL(units[at]) && U16_IS_LEAD(units[at - 1])) --at;
    return at;
}

Range snapped(const std::u16string& units, Range range) {
    std::size_t begin = snapBoundary(units, range.location);
    std::size_t size = units.size();
    // Compared with what is left rather than added first, since location + length would wrap for a
    // length of npos.
    bool pastEnd = range.location >= size || range.length > size - range.location;
    // Counted from the requested location, not the snapped one. With "a", an emoji and "b" (four
    // units), {2, 1} ends at 3 and begins at 1, giving the whole emoji; {0, 2} ends at 2, which
    // snaps to 1 and leaves "a".
    std::size_t end = pastEnd ? size : range.location + range.length;
    end = snapBoundary(units, std::max(end, begin));
    return {begin, end - begin};
}

}  // namespace

Range clippedRange(std::string_view text, Range range) { return snapped(toUtf16(text), range); }

std::string substring(std::string_view text, Range range) {
    auto units = toUtf16(text);
    Range r = snapped(units, range);
    // The snapped location never exceeds the size, so substr cannot throw here.
    return fromUtf16(std::u16string_view(units).substr(r.location, r.length));
}

// A length of npos counts as past the end and so reaches the last unit.
std::string substringFrom(std::string_view text, std::size_t from) { return substring(text, {from, npos}); }

std::string substringTo(std::string_view text, std::size_t to) { return substring(text, {0, to}); }

std::string firstCharacter(std::string_view text) {
    // Takes the first byte, then the continuation bytes (10xxxxxx) after it. No conversion
    // happens, so malformed bytes are not replaced here.
    std::size_t end = text.empty() ? 0 : 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return std::string(text.substr(0, end));
}

std::string replace(std::string_view text, Range range, std::string_view replacement) {
    auto units = toUtf16(text);
    Range r = snapped(units, range);
    // An empty range inserts at its location, and a location past the end appends.
    units.replace(r.location, r.length, toUtf16(replacement));
    return fromUtf16(units);
}

std::string trim(std::string_view text) {
    auto units = toUtf16(text);
    std::size_t begin = 0, end = units.size();
    // Every white space character is in the basic plane, so units suffice.
    while (begin < end && u_isUWhiteSpace(units[begin])) ++begin;
    while (end > begin && u_isUWhiteSpace(units[end - 1])) --end;
    return fromUtf16(std::u16string_view(units).substr(begin, end - begin));
}

std::optional<long long> scanInteger(std::string_view text) {
    auto scanned = scanIntegerAt(text, skipBlanks(text, 0));
    // Fails when no number was read or something other than blanks follows: " 12 " gives 12,
    // "12px" gives nothing.
    if (scanned.end == 0 || skipBlanks(text, scanned.end) != text.size()) return std::nullopt;
    return scanned.integer;
}

std::optional<double> scanDouble(std::string_view text) {
    auto scanned = scanRealAt(text, skipBlanks(text, 0));
    if (scanned.end == 0 || skipBlanks(text, scanned.end) != text.size()) return std::nullopt;
    return scanned.real;
}

long long longLongValue(std::string_view text) { return scanIntegerAt(text, skipBlanks(text, 0)).integer; }

int intValue(std::string_view text) {
    // Already saturated to 64 bits, then clamped again to int: "99999999999" gives INT_MAX.
    long long v = longLongValue(text);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Text without a leading number leaves the scanner's default of 0; "3.5kg" gives 3.5.
double doubleValue(std::string_view text) { return scanRealAt(text, skipBlanks(text, 0)).real; }

float floatValue(std::string_view text) { return static_cast<float>(doubleValue(text)); }

}  // namespace base::text
