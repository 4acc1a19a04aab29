/*
 * Parses hex colour text into a Color, and compares colours by undoing the sRGB curve on each
 * component before weighting them into a luminance.
 */
#include "platform/gfx/Color.hpp"

#include <algorithm>
#include <cmath>

namespace gfx {

std::optional<Color> Color::fromHex(std::string_view text) {
    if (text.starts_with('#')) {
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
    }
    // Checked before the loop, so the index stays within the eight digits; empty text ends here
    // too.
    if (text.size() != 3 && text.size() != 6 && text.size() != 8) return std::nullopt;
    unsigned digits[8] = {};
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            digits[i] = unsigned(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digits[i] = unsigned(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digits[i] = unsigned(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
    }
    if (text.size() == 3) {
        // Times 17 doubles the digit: 8 gives 136, which is 0x88.
        return fromRGB(digits[0] * 17, digits[1] * 17, digits[2] * 17);
    }
    auto pair = [&](int i) { return double(digits[i] * 16 + digits[i + 1]); };
    // Scaled here because fromRGB divides only the colour components by 255: "80" gives 128 / 255,
    // about 0.5.
    double alpha = text.size() == 8 ? pair(6) / 255.0 : 1.0;
    return fromRGB(pair(0), pair(2), pair(4), alpha);
}

namespace {

double linear(double component) {
    return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

}  // namespace

double Color::luminance() const { return 0.2126 * linear(red_) + 0.7152 * linear(green_) + 0.0722 * linear(blue_); }

double Color::contrastRatio(const Color& one, const Color& other) {
    const double a = one.luminance();
    const double b = other.luminance();
    // The lighter colour goes on top, so argument order does not matter; white and black give 1.05
    // / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace gfx
