#include "platform/base/Format.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/base/Text.hpp"

namespace base {
namespace {

std::string shortestReal(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    if (ec != std::errc()) return std::to_string(v);
    return std::string(buffer, end);
}

std::string utf8Of(unsigned long long codePoint) {
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = 0xFFFD;
    std::u16string units;
    if (codePoint > 0xFFFF) {
        codePoint -= 0x10000;
        units.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
        units.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
    } else {
        units.push_back(static_cast<char16_t>(codePoint));
    }
    return text::fromUtf16(units);
}

struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    char conversion = 0;
};

// Pads or cuts a text to the conversion's width and precision, counting characters rather than bytes.
std::string fitText(std::string s, const Spec& spec) {
    if (spec.precision >= 0 && text::length(s) > static_cast<std::size_t>(spec.precision)) {
        s = text::substringTo(s, static_cast<std::size_t>(spec.precision));
    }
    std::size_t len = text::length(s);
    if (spec.width > 0 && len < static_cast<std::size_t>(spec.width)) {
        std::string pad(static_cast<std::size_t>(spec.width) - len, ' ');
        bool left = spec.flags.find('-') != std::string::npos;
        s = left ? s + pad : pad + s;
    }
    return s;
}

std::string printfWith(const Spec& spec, const char* length, char conversion, auto value) {
    // Appended piece by piece: GCC 12 misreads `"." + std::to_string(...)` as an overflow.
    std::string f(1, '%');
    f.append(spec.flags);
    if (spec.width >= 0) f.append(std::to_string(spec.width));
    if (spec.precision >= 0) f.append(1, '.').append(std::to_string(spec.precision));
    f.append(length);
    f.push_back(conversion);
    char small[128];
    int n = std::snprintf(small, sizeof small, f.c_str(), value);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), f.c_str(), value);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

}  // namespace

long long FormatArg::asSigned() const {
    switch (kind_) {
        case Kind::Signed: return signed_;
        case Kind::Unsigned: return static_cast<long long>(unsigned_);
        case Kind::Real: return std::isfinite(real_) ? static_cast<long long>(real_) : 0;
        case Kind::Text: return text::longLongValue(text_);
        case Kind::Object:
            if (object_->is_number_integer()) return object_->get<long long>();
            if (object_->is_number()) return static_cast<long long>(object_->get<double>());
            if (object_->is_boolean()) return object_->get<bool>() ? 1 : 0;
            if (object_->is_string()) return text::longLongValue(object_->get_ref<const std::string&>());
            return 0;
    }
    return 0;
}

unsigned long long FormatArg::asUnsigned() const {
    if (kind_ == Kind::Unsigned) return unsigned_;
    if (kind_ == Kind::Object && object_->is_number_unsigned()) return object_->get<unsigned long long>();
    return static_cast<unsigned long long>(asSigned());
}

double FormatArg::asReal() const {
    switch (kind_) {
        case Kind::Signed: return static_cast<double>(signed_);
        case Kind::Unsigned: return static_cast<double>(unsigned_);
        case Kind::Real: return real_;
        case Kind::Text: return text::doubleValue(text_);
        case Kind::Object:
            if (object_->is_number()) return object_->get<double>();
            if (object_->is_boolean()) return object_->get<bool>() ? 1 : 0;
            if (object_->is_string()) return text::doubleValue(object_->get_ref<const std::string&>());
            return 0;
    }
    return 0;
}

std::string FormatArg::description() const {
    switch (kind_) {
        case Kind::Signed: return std::to_string(signed_);
        case Kind::Unsigned: return std::to_string(unsigned_);
        case Kind::Real: return shortestReal(real_);
        case Kind::Text: return std::string(text_);
        case Kind::Object:
            if (object_->is_null()) return "(null)";
            if (object_->is_string()) return object_->get<std::string>();
            if (object_->is_boolean()) return object_->get<bool>() ? "1" : "0";
            if (object_->is_number_float()) return shortestReal(object_->get<double>());
            return object_->dump(-1, ' ', false, Value::error_handler_t::replace);
    }
    return {};
}

std::string formatList(std::string_view fmt, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(fmt.size() + 16 * args.size());
    std::size_t next = 0;
    auto take = [&]() -> const FormatArg* { return next < args.size() ? &args[next++] : nullptr; };

    for (std::size_t i = 0; i < fmt.size();) {
        char c = fmt[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        std::size_t start = i++;
        Spec spec;
        while (i < fmt.size() && std::string_view("-+ #0'").find(fmt[i]) != std::string_view::npos) {
            spec.flags += fmt[i++];
        }
        auto readNumber = [&](int& into) {
            if (i < fmt.size() && fmt[i] == '*') {
                ++i;
                const FormatArg* a = take();
                into = a ? static_cast<int>(a->asSigned()) : -1;
                return;
            }
            if (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
                into = 0;
                while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
                    into = std::min(into * 10 + (fmt[i++] - '0'), 4096);
                }
            }
        };
        readNumber(spec.width);
        if (spec.width < -1) {  // "*" with a negative argument means left-justified
            spec.flags += '-';
            spec.width = -spec.width;
        }
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            spec.precision = 0;
            readNumber(spec.precision);
            if (spec.precision < 0) spec.precision = -1;
        }
        while (i < fmt.size() && std::string_view("hlqzjtL").find(fmt[i]) != std::string_view::npos) ++i;
        if (i >= fmt.size()) {
            out.append(fmt.substr(start));
            break;
        }
        spec.conversion = fmt[i++];
        // The C library never sees a flag it might misread ("'" needs a locale).
        std::erase(spec.flags, '\'');
        switch (spec.conversion) {
            case '%': out += '%'; break;
            case '@':
            case 's':
                if (const FormatArg* a = take()) out += fitText(a->description(), spec);
                break;
            case 'd':
            case 'i':
                if (const FormatArg* a = take()) out += printfWith(spec, "ll", 'd', a->asSigned());
                break;
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                if (const FormatArg* a = take()) out += printfWith(spec, "ll", spec.conversion, a->asUnsigned());
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
                if (const FormatArg* a = take()) out += printfWith(spec, "", spec.conversion, a->asReal());
                break;
            case 'c':
            case 'C':
                if (const FormatArg* a = take()) out += fitText(utf8Of(a->asUnsigned()), spec);
                break;
            default:
                // Unknown conversions are kept as written.
                out.append(fmt.substr(start, i - start));
                break;
        }
    }
    return out;
}

}  // namespace base
