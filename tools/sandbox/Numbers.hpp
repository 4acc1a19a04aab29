#pragma once
// Numbers as the sandbox takes them from a request and keeps them in its
// state: integers only when the whole text is one and within its range, money
// only through Money's exact reading (at most two decimals, no sign, exponent
// or trailing text, within a cap), written back as "12.50"; neither takes a
// leading zero ("010", "00.50"). One reading for every operation, so "1.5" is
// never a quantity of 1, "10abc" never ten yuan and "010" never the ten-yuan
// package.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/base/Value.hpp"

namespace sandbox {

// The dearest amount a request may name: more than any price, balance or
// payment of the marketplace, far below where fen could overflow.
inline constexpr long long kMaxAmountFen = 100'000'000LL * 100;
// Pages past this are empty in every list; page arithmetic never nears overflow.
inline constexpr long long kMaxPage = 1'000'000;

// A request parameter that is not what its operation takes: refused as "参数错误".
class BadParameter : public std::runtime_error {
public:
    explicit BadParameter(const std::string& name) : std::runtime_error("bad parameter " + name) {}
};

// "010" and "00.5" are no numbers a client writes: a zero before another
// digit is refused as a sign or an exponent is.
bool hasLeadingZero(std::string_view number);
// The whole text as a decimal integer (an optional "-", then digits without
// a leading zero) within [min, max]; nothing otherwise.
std::optional<long long> integerOf(std::string_view text, long long min, long long max);
// Yuan text as fen (Money::fromExactYuan under kMaxAmountFen); nothing otherwise.
std::optional<long long> fenOf(std::string_view yuan);
// 1250 -> "12.50".
std::string yuanText(long long fen);
// A money field the sandbox itself wrote ("12.50" or a JSON number); 0 when absent or unreadable.
long long storedFen(const base::Value& record, const char* field);

}  // namespace sandbox
