#pragma once
// printf-style formatting with the platform's "%@" for objects, as the screens'
// format strings are written: base::format("%@ (%ld)", name, count).
//
// Conversions: %@ %d %i %u %x %X %o %f %F %e %E %g %G %c %s %%, with flags,
// width, precision ("*" takes an argument) and length modifiers (hh h l ll q z t j L).
// Arguments are converted to what the conversion asks for rather than trusted,
// so a mismatch prints a sensible text instead of garbage; a missing argument
// prints nothing.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/base/Value.hpp"

namespace base {

class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Real, Text, Object };

    template <typename T>
        requires std::is_integral_v<T>
    FormatArg(T v) {  // NOLINT: implicit by design
        if constexpr (std::is_same_v<T, bool>) {
            kind_ = Kind::Signed;
            signed_ = v ? 1 : 0;
        } else if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Signed;
            signed_ = v;
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = v;
        }
    }
    FormatArg(double v) : kind_(Kind::Real), real_(v) {}  // NOLINT
    FormatArg(float v) : kind_(Kind::Real), real_(v) {}   // NOLINT
    FormatArg(const char* v) : kind_(Kind::Text), text_(v ? v : "(null)") {}  // NOLINT
    FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}  // NOLINT
    FormatArg(const std::string& v) : kind_(Kind::Text), text_(v) {}  // NOLINT
    FormatArg(const Value& v) : kind_(Kind::Object), object_(&v) {}  // NOLINT

    Kind kind() const { return kind_; }
    long long asSigned() const;
    unsigned long long asUnsigned() const;
    double asReal() const;
    // The text "%@" prints: numbers in their shortest form, a null value as "(null)".
    std::string description() const;

private:
    Kind kind_;
    long long signed_ = 0;
    unsigned long long unsigned_ = 0;
    double real_ = 0;
    std::string_view text_;
    const Value* object_ = nullptr;
};

std::string formatList(std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
std::string format(std::string_view fmt, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return formatList(fmt, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return formatList(fmt, list);
    }
}

}  // namespace base
