#include "platform/ui/ActivityIndicator.hpp"

#include <cmath>
#include <numbers>

#include "platform/gfx/Canvas.hpp"

namespace ui {

ActivityIndicator::ActivityIndicator() {
    setUserInteractionEnabled(false);
    setHidden(true);
}

void ActivityIndicator::initWithActivityIndicatorStyle(ActivityIndicatorStyle style) {
    style_ = style;
    color_ = defaultColor(style);
    initWithFrame({{}, sizeThatFits({})});
}

gfx::Color ActivityIndicator::defaultColor(ActivityIndicatorStyle style) {
    return style == ActivityIndicatorStyle::Gray ? gfx::Color::gray() : gfx::Color::white();
}

void ActivityIndicator::setActivityIndicatorViewStyle(ActivityIndicatorStyle style) {
    style_ = style;
    color_ = defaultColor(style);
    setNeedsDisplay();
}

void ActivityIndicator::setColor(const std::optional<gfx::Color>& color) {
    color_ = color.value_or(defaultColor(style_));
    setNeedsDisplay();
}

void ActivityIndicator::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    if (!animating_) setHidden(hides);
}

void ActivityIndicator::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void ActivityIndicator::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

gfx::Size ActivityIndicator::sizeThatFits(gfx::Size) const {
    double side = style_ == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
    return {side, side};
}

void ActivityIndicator::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    gfx::Point c = bounds().center();
    double outer = std::min(bounds().width(), bounds().height()) / 2;
    double inner = outer * 0.45;
    double width = std::max(1.5, outer * 0.18);
    constexpr int kSpokes = 12;
    for (int i = 0; i < kSpokes; ++i) {
        double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
        double alpha = 0.25 + 0.75 * (kSpokes - i) / kSpokes;
        gfx::Point from{c.x + inner * std::cos(angle), c.y + inner * std::sin(angle)};
        gfx::Point to{c.x + (outer - width / 2) * std::cos(angle), c.y + (outer - width / 2) * std::sin(angle)};
        canvas.strokeLine(from, to, color_.withAlpha(color_.alpha() * alpha), width);
    }
}

}  // namespace ui
