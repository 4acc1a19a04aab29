#pragma once
// Money as whole fen. The server writes yuan as decimal text ("19.99") or as a
// number a record holds in a double; both are read as the decimal the server
// meant, so 19.99 is 1999 fen and never 1998.

#include <span>
#include <string>
#include <string_view>

#include "platform/base/Error.hpp"

class Money {
public:
    // Failure code of an amount that is not a plain decimal number of yuan.
    static constexpr long kBadAmount = -2;

    // "19.99" -> 1999. Digits past the fen round half away from zero. Blanks
    // around the number and a leading sign are allowed; anything else ("",
    // "abc", "1e3", "1,5") fails instead of reading as 0.
    static base::Result<long long> fenFromYuan(std::string_view yuan);
    // A yuan amount a record holds as a double, read as its shortest decimal
    // form so the binary error never costs a fen. NaN and infinities fail.
    static base::Result<long long> fenFromYuan(double yuan);

    // 1999 -> "19.99", 0 -> "0.00", -50 -> "-0.50": what Alipay expects.
    static std::string yuanText(long long fen);

    // The freight entries of an order (yuan texts), added in fen. One bad entry
    // fails the sum: a freight silently read as 0 would undercharge.
    static base::Result<long long> sumFen(std::span<const std::string> yuanTexts);
};
