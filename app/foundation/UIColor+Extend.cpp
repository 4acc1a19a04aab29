#include "app/foundation/UIColor+Extend.hpp"

std::optional<gfx::Color> colorWithHexColorString(std::string_view text, double alpha) {
    // The parser also takes "#", "0x", three and eight digits; the drafts only
    // ever give the six bare ones.
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
        return std::nullopt;
    }
    auto color = gfx::Color::fromHex(text);
    if (!color) return std::nullopt;
    return color->withAlpha(alpha);
}
