#pragma once
// The labels the cart's pieces add to their views: system font, one colour.

#include <memory>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

// The grey of the cart's secondary texts (specifications, quantities, set notes).
inline const gfx::Color kCartTextGrey = gfx::Color::fromRGB(120, 120, 123);

inline std::shared_ptr<ui::Label> addCartLabel(const std::shared_ptr<ui::View>& parent, gfx::Rect frame, double size,
                                               gfx::Color color) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setFont(gfx::Font::system(size));
    label->setTextColor(color);
    parent->addSubview(label);
    return label;
}
