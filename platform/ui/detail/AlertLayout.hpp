#pragma once
// The look shared by alerts and action sheets: a dimmed overlay, white rounded
// groups, titles and rows of buttons in the platform's blue.

#include <memory>
#include <string>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Forward.hpp"
#include "platform/ui/detail/BarItemButton.hpp"

namespace ui::detail {

constexpr gfx::Color kAlertBlue{0, 122.0 / 255, 1};
constexpr gfx::Color kAlertRed{1, 59.0 / 255, 48.0 / 255};
constexpr gfx::Color kAlertSeparator{0, 0, 0, 0.2};

std::shared_ptr<View> makeDimmedOverlay(const gfx::Rect& bounds);
std::shared_ptr<View> makeAlertGroup(const gfx::Rect& frame, double cornerRadius);
// A centred, wrapped label `width` wide and as high as its text.
std::shared_ptr<Label> makeAlertLabel(const std::string& text, const gfx::Font& font, const gfx::Color& color,
                                      double width);
std::shared_ptr<BarItemButton> makeAlertButton(const std::string& title, const gfx::Rect& frame, bool bold,
                                               const gfx::Color& color);
std::shared_ptr<View> makeSeparator(const gfx::Rect& frame);

}  // namespace ui::detail
