#pragma once
// Numbers as the sandbox takes them from a request and keeps them in its
// state: integers only when the whole text is one and within its range, money
// only through Money's exact reading (at most two decimals, no sign, exponent
// or trailing text, within a cap), written back as "12.50". One reading for
// every operation, so "1.5" is never a quantity of 1 and "10abc" never ten yuan.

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

// The whole text as a decimal integer (an optional "-", then digits) within
// [min, max]; nothing otherwise.
std::optional<long long> integerOf(std::string_view text, long long min, long long max);
// Yuan text as fen (Money::fromExactYuan under kMaxAmountFen); nothing otherwise.
std::optional<long long> fenOf(std::string_view yuan);
// 1250 -> "12.50".
std::string yuanText(long long fen);
// A money field the sandbox itself wrote ("12.50" or a JSON number); 0 when absent or unreadable.
long long storedFen(const base::Value& record, const char* field);

}  // namespace sandbox
