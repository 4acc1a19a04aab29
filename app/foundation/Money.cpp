#include "app/foundation/Money.hpp"

#include <charconv>
#include <cmath>

namespace {

// Beyond this many digits of whole yuan the fen no longer fit a long long.
constexpr std::size_t kMaxYuanDigits = 15;

base::Error badAmount(std::string_view text) {
    return base::Error{"金额格式不正确：" + std::string(text), Money::kBadAmount};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A decimal number read from the start of a text: its significant digits and
// the power of ten they are scaled by.
struct Decimal {
    bool negative = false;
    bool any = false;        // at least one digit was read
    std::string digits;      // leading zeros dropped
    long long exponent = 0;  // value = digits x 10^exponent
    std::size_t end = 0;     // characters read, blanks before the number included
};

Decimal scan(std::string_view s, bool withExponent) {
    Decimal d;
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) d.negative = s[i++] == '-';
    auto take = [&](char c) {
        if (!d.digits.empty() || c != '0') d.digits += c;
        d.any = true;
    };
    while (i < s.size() && isDigit(s[i])) take(s[i++]);
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (; i < s.size() && isDigit(s[i]); ++i) {
            take(s[i]);
            --d.exponent;
        }
    }
    if (!d.any) return d;
    if (withExponent && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        bool negative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) negative = s[j++] == '-';
        if (j < s.size() && isDigit(s[j])) {
            long long e = 0;
            for (; j < s.size() && isDigit(s[j]); ++j) {
                if (e < 1'000'000) e = e * 10 + (s[j] - '0');  // far past any amount already
            }
            d.exponent += negative ? -e : e;
            i = j;
        }
    }
    d.end = i;
    return d;
}

// The number in fen; digits past the fen round half away from zero (the first
// dropped digit alone decides). Nothing past 15 digits of whole yuan.
std::optional<long long> toFen(const Decimal& d) {
    std::string_view kept = d.digits;
    long long shift = d.exponent + 2;  // fen = kept x 10^shift
    bool roundUp = false;
    if (shift < 0) {
        const auto drop = static_cast<unsigned long long>(-shift);
        if (drop <= kept.size()) {
            roundUp = drop > 0 && kept[kept.size() - drop] >= '5';
            kept.remove_suffix(drop);
        } else {
            kept = {};
        }
        shift = 0;
    }
    if (!kept.empty() && kept.size() + static_cast<unsigned long long>(shift) > kMaxYuanDigits + 2) {
        return std::nullopt;
    }
    long long fen = 0;
    for (char c : kept) fen = fen * 10 + (c - '0');
    if (!kept.empty()) {
        for (long long i = 0; i < shift; ++i) fen *= 10;
    }
    if (roundUp) ++fen;
    return d.negative ? -fen : fen;
}

}  // namespace

base::Result<Money> Money::fromYuan(std::string_view yuan) {
    Decimal d = scan(yuan, /*withExponent=*/false);
    if (!d.any) return badAmount(yuan);
    for (std::size_t i = d.end; i < yuan.size(); ++i) {
        if (!isBlank(yuan[i])) return badAmount(yuan);
    }
    auto fen = toFen(d);
    if (!fen) return badAmount(yuan);
    return fromFen(*fen);
}

base::Result<Money> Money::fromExactYuan(std::string_view yuan, Money cap) {
    const auto point = yuan.find('.');
    const std::string_view whole = yuan.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : yuan.substr(point + 1);
    auto allDigits = [](std::string_view s) {
        for (char c : s) {
            if (!isDigit(c)) return false;
        }
        return true;
    };
    if (whole.empty() || !allDigits(whole) || !allDigits(fraction)) return badAmount(yuan);
    if (point != std::string_view::npos && fraction.empty()) return badAmount(yuan);
    for (std::size_t i = 2; i < fraction.size(); ++i) {
        if (fraction[i] != '0') return badAmount(yuan);
    }
    const std::size_t first = whole.find_first_not_of('0');
    if (first != std::string_view::npos && whole.size() - first > kMaxYuanDigits) return badAmount(yuan);
    long long fen = 0;
    for (char c : whole) fen = fen * 10 + (c - '0');
    fen *= 100;
    if (fraction.size() > 0) fen += (fraction[0] - '0') * 10;
    if (fraction.size() > 1) fen += fraction[1] - '0';
    if (fen > cap.fen()) return badAmount(yuan);
    return fromFen(fen);
}

base::Result<Money> Money::fromYuan(double yuan) {
    if (!std::isfinite(yuan)) return badAmount(std::to_string(yuan));
    // Shortest fixed notation that reads back as the same double: the decimal
    // the server wrote, without the binary tail (19.99, not 19.989999...).
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, yuan, std::chars_format::fixed);
    if (ec != std::errc{}) return badAmount(std::to_string(yuan));
    return fromYuan(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

std::optional<Money> Money::fromLeadingYuan(std::string_view text) {
    Decimal d = scan(text, /*withExponent=*/true);
    if (!d.any) return std::nullopt;
    auto fen = toFen(d);
    if (!fen) return std::nullopt;
    return fromFen(*fen);
}

std::string Money::yuanText() const {
    // Magnitude as unsigned so the most negative value cannot overflow.
    const unsigned long long magnitude =
        fen_ < 0 ? 0ULL - static_cast<unsigned long long>(fen_) : static_cast<unsigned long long>(fen_);
    std::string cents = std::to_string(magnitude % 100);
    if (cents.size() < 2) cents.insert(0, "0");
    return (fen_ < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

std::string Money::paramText() const { return yuanText() + "0000"; }
