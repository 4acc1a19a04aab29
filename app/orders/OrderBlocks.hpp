#pragma once
// What the order blocks draw with: design-pixel fonts, their title colour and
// the grey of their lines and texts.

#include <memory>
#include <string>

#include "platform/gfx/Color.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

namespace order_blocks {

inline const gfx::Color kTitle = gfx::Color(0.47, 0.78, 0.81, 1);
inline const gfx::Color kText = gfx::Color::fromWhite(0.46);
inline const gfx::Color kAddress = gfx::Color::fromWhite(0.44);
inline const gfx::Color kLine = gfx::Color::fromWhite(0.67);

std::shared_ptr<ui::Label> label(ui::View& block, const gfx::Rect& frame, const std::string& text, int px,
                                 const gfx::Color& color = kText);
void line(ui::View& block, double y, double height = 0.5);
// "订单信息" or "商品清单" with its line at y 40.
void title(ui::View& block, const std::string& text);

}  // namespace order_blocks
