#pragma once
// Money as whole fen, exact from the server's reply to the screen and back to
// the request. The server writes yuan as decimal text ("19.99") or as a JSON
// number; texts are read digit by digit, never through binary floating point,
// and a number the JSON reader kept as a double is read as its shortest
// round-trip decimal, which is the decimal the server wrote for every amount of
// up to 15 significant digits: 19.99 is 1999 fen, never 1998.

#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Error.hpp"

class Money {
public:
    // Failure code of an amount that is not a plain decimal number of yuan.
    static constexpr long kBadAmount = -2;

    constexpr Money() = default;
    static constexpr Money fromFen(long long fen) {
        Money m;
        m.fen_ = fen;
        return m;
    }

    // "19.99" -> 1999 fen. Digits past the fen round half away from zero. Blanks
    // around the number and a leading sign are allowed; anything else ("",
    // "abc", "1e3", "1,5") fails instead of reading as 0, as do more than 15
    // digits of whole yuan.
    static base::Result<Money> fromYuan(std::string_view yuan);
    // An amount as a server must take it from a client: digits, then a point
    // and one or two digits of fen ("12", "12.5", "12.50"). Digits past the fen
    // are allowed only as zeros (requests carry "%f": "12.500000"); blanks,
    // signs, exponents, a bare point ("1.", ".5") and anything after fail, as
    // do amounts over `cap`.
    static base::Result<Money> fromExactYuan(std::string_view yuan, Money cap);
    // A yuan amount held in a double, read as its shortest decimal form so the
    // binary error never costs a fen. NaN, infinities and amounts past 15 digits
    // of whole yuan fail.
    static base::Result<Money> fromYuan(double yuan);
    // The number a text starts with, as the platform reads a number out of a
    // text: blanks, a sign, digits, a fraction and an exponent, the rest ignored
    // ("12.50元" is 1250 fen, "1e3" 100000). Nothing when the text does not start
    // with a number or the amount is out of range.
    static std::optional<Money> fromLeadingYuan(std::string_view text);

    constexpr long long fen() const { return fen_; }
    // 1999 -> "19.99", 0 -> "0.00", -50 -> "-0.50": what screens show and
    // Alipay expects.
    std::string yuanText() const;
    // The "%f" text of requests that send yuan: 1999 -> "19.990000".
    std::string paramText() const;
    // The amount as a JSON number of yuan: the double nearest to it, whose
    // shortest text is the amount's own decimal.
    double yuanNumber() const { return static_cast<double>(fen_) / 100.0; }

    constexpr Money operator-() const { return fromFen(-fen_); }
    constexpr Money& operator+=(Money other) {
        fen_ += other.fen_;
        return *this;
    }
    constexpr Money& operator-=(Money other) {
        fen_ -= other.fen_;
        return *this;
    }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    // A price times a quantity.
    friend constexpr Money operator*(Money price, long long count) { return fromFen(price.fen_ * count); }
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    long long fen_ = 0;
};
