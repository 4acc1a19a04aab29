#pragma once
// Colours from six hexadecimal digits RRGGBB (either case, no "#"): "FF8000"
// is orange. Any other text is no colour.

#include <optional>
#include <string_view>

#include "platform/gfx/Color.hpp"

std::optional<gfx::Color> colorWithHexColorString(std::string_view text, double alpha = 1.0);
