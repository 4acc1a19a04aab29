#pragma once
// Colours written as the drafts give them: red, green and blue in 0-255, alpha in 0-1.

#include "platform/gfx/Color.hpp"

constexpr gfx::Color colorWithFullRed(double red, double green, double blue, double alpha) {
    return gfx::Color::fromRGB(red, green, blue, alpha);
}
