#include "app/foundation/Money.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// Beyond this many whole-yuan digits the fen no longer fit a long long.
constexpr std::size_t kMaxYuanDigits = 15;

base::Error badAmount(std::string_view text) {
    return base::Error{"金额格式不正确：" + std::string(text), Money::kBadAmount};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

base::Result<long long> Money::fenFromYuan(std::string_view yuan) {
    std::string_view s = trimmed(yuan);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const auto dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    const std::string_view frac = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
    if (whole.empty() && frac.empty()) return badAmount(yuan);
    for (char c : whole)
        if (!isDigit(c)) return badAmount(yuan);
    for (char c : frac)
        if (!isDigit(c)) return badAmount(yuan);

    std::string_view significant = whole;
    while (significant.size() > 1 && significant.front() == '0') significant.remove_prefix(1);
    if (significant.size() > kMaxYuanDigits) return badAmount(yuan);

    long long fen = 0;
    for (char c : whole) fen = fen * 10 + (c - '0');
    for (std::size_t i = 0; i < 2; ++i) fen = fen * 10 + (i < frac.size() ? frac[i] - '0' : 0);
    // The third decimal alone decides: 5 or more means at least half a fen left.
    if (frac.size() > 2 && frac[2] >= '5') ++fen;
    return negative ? -fen : fen;
}

base::Result<long long> Money::fenFromYuan(double yuan) {
    if (!std::isfinite(yuan)) return badAmount(std::to_string(yuan));
    // Shortest fixed notation that reads back as the same double: the decimal
    // the server wrote, without the binary tail (19.99, not 19.989999...).
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, yuan, std::chars_format::fixed);
    if (ec != std::errc{}) return badAmount(std::to_string(yuan));
    return fenFromYuan(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

std::string Money::yuanText(long long fen) {
    // Magnitude as unsigned so the most negative value cannot overflow.
    const unsigned long long magnitude =
        fen < 0 ? 0ULL - static_cast<unsigned long long>(fen) : static_cast<unsigned long long>(fen);
    std::string cents = std::to_string(magnitude % 100);
    if (cents.size() < 2) cents.insert(0, "0");
    return (fen < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

base::Result<long long> Money::sumFen(std::span<const std::string> yuanTexts) {
    long long total = 0;
    for (const auto& text : yuanTexts) {
        auto fen = fenFromYuan(text);
        if (!fen) return fen.error();
        total += fen.value();
    }
    return total;
}
