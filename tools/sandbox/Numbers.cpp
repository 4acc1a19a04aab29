/*
 * Reads request text and stored fields as bounded integers and fen. Text that cannot be read
 * whole, or is out of range, comes out as nothing, and an unreadable stored field as 0.
 */
#include "tools/sandbox/Numbers.hpp"

#include <charconv>

#include "app/foundation/Money.hpp"

namespace sandbox {

bool hasLeadingZero(std::string_view number) {
    if (!number.empty() && number.front() == '-') number.remove_prefix(1);
    return number.size() > 1 && number[0] == '0' && number[1] >= '0' && number[1] <= '9';
}

std::optional<long long> integerOf(std::string_view text, long long min, long long max) {
    if (text.empty() || text.front() == '+' || hasLeadingZero(text)) return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the comparison with the end of the
    // text is what refuses "10abc" and "1.5"; overflow arrives as an error.
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
    return value;
}

std::optional<long long> fenOf(std::string_view yuan) {
    if (hasLeadingZero(yuan)) return std::nullopt;
    auto money = Money::fromExactYuan(yuan, Money::fromFen(kMaxAmountFen));
    if (!money.ok()) return std::nullopt;
    return money.value().fen();
}

std::string yuanText(long long fen) { return Money::fromFen(fen).yuanText(); }

long long storedFen(const base::Value& record, const char* field) {
    if (!record.is_object() || !record.contains(field)) return 0;
    const auto& value = record[field];
    // A JSON integer counts yuan, not fen: 12 becomes the text "12" and then 1200.
    if (value.is_number_integer()) return fenOf(std::to_string(value.get<long long>())).value_or(0);
    if (value.is_number_float()) {
        auto money = Money::fromYuan(value.get<double>());
        return money.ok() ? money.value().fen() : 0;
    }
    return value.is_string() ? fenOf(value.get<std::string>()).value_or(0) : 0;
}

}  // namespace sandbox
