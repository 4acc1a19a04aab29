#pragma once
// An RGBA colour with components from 0 to 1, not premultiplied, like UIColor
// in the device RGB space. Named colours carry the platform's values.

#include <cstdint>
#include <optional>
#include <string_view>

namespace gfx {

class Color {
public:
    constexpr Color() = default;  // clear
    constexpr Color(double red, double green, double blue, double alpha = 1.0)
        : red_(clamp(red)), green_(clamp(green)), blue_(clamp(blue)), alpha_(clamp(alpha)) {}

    // Components of 0-255, as the screens write them (RGB(89, 87, 87)).
    static constexpr Color fromRGB(double red, double green, double blue, double alpha = 1.0) {
        return {red / 255.0, green / 255.0, blue / 255.0, alpha};
    }
    static constexpr Color fromWhite(double white, double alpha = 1.0) { return {white, white, white, alpha}; }
    // "#RGB", "#RRGGBB" or "#RRGGBBAA", the "#" or "0x" optional; anything else is absent.
    static std::optional<Color> fromHex(std::string_view text);

    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0}; }
    static constexpr Color white() { return {1, 1, 1}; }
    static constexpr Color darkGray() { return fromWhite(1.0 / 3.0); }
    static constexpr Color gray() { return fromWhite(0.5); }
    static constexpr Color lightGray() { return fromWhite(2.0 / 3.0); }
    static constexpr Color red() { return {1, 0, 0}; }
    static constexpr Color green() { return {0, 1, 0}; }
    static constexpr Color blue() { return {0, 0, 1}; }
    static constexpr Color cyan() { return {0, 1, 1}; }
    static constexpr Color yellow() { return {1, 1, 0}; }
    static constexpr Color magenta() { return {1, 0, 1}; }
    static constexpr Color orange() { return {1, 0.5, 0}; }
    static constexpr Color purple() { return {0.5, 0, 0.5}; }
    static constexpr Color brown() { return {0.6, 0.4, 0.2}; }

    // Components (the named colours above take the full names).
    constexpr double r() const { return red_; }
    constexpr double g() const { return green_; }
    constexpr double b() const { return blue_; }
    constexpr double a() const { return alpha_; }
    constexpr double alpha() const { return alpha_; }
    constexpr bool isClear() const { return alpha_ == 0; }

    constexpr Color withAlpha(double alpha) const { return {red_, green_, blue_, alpha}; }
    // This colour laid over an opaque `background`: what the eye sees.
    constexpr Color over(const Color& background) const {
        return {red_ * alpha_ + background.red_ * (1 - alpha_), green_ * alpha_ + background.green_ * (1 - alpha_),
                blue_ * alpha_ + background.blue_ * (1 - alpha_)};
    }
    // Relative luminance of the opaque colour, 0 for black to 1 for white (sRGB, WCAG).
    double luminance() const;
    // How far apart two opaque colours read, 1 (the same) to 21 (black on
    // white); text wants 4.5 or more.
    static double contrastRatio(const Color& one, const Color& other);

    // 8-bit components, rounded.
    constexpr std::uint8_t r8() const { return to8(red_); }
    constexpr std::uint8_t g8() const { return to8(green_); }
    constexpr std::uint8_t b8() const { return to8(blue_); }
    constexpr std::uint8_t a8() const { return to8(alpha_); }

    constexpr bool operator==(const Color&) const = default;

private:
    static constexpr double clamp(double v) { return v < 0 ? 0 : (v > 1 ? 1 : (v == v ? v : 0)); }
    static constexpr std::uint8_t to8(double v) { return static_cast<std::uint8_t>(v * 255.0 + 0.5); }

    double red_ = 0;
    double green_ = 0;
    double blue_ = 0;
    double alpha_ = 0;
};

}  // namespace gfx
