#include "platform/ui/detail/BarItemButton.hpp"

#include <algorithm>

#include "platform/gfx/Canvas.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

namespace ui::detail {

BarItemButton::BarItemButton() = default;

void BarItemButton::initWithFrame(const gfx::Rect& frame) {
    Control::initWithFrame(frame);
    label_ = makeView<Label>();
    label_->setFont(gfx::Font::system(17));
    label_->setTextColor(color_);
    label_->setTextAlignment(gfx::TextAlignment::Center);
    label_->setUserInteractionEnabled(false);
    addSubview(label_);
    imageView_ = makeView<ImageView>();
    imageView_->setUserInteractionEnabled(false);
    imageView_->setHidden(true);
    addSubview(imageView_);
}

void BarItemButton::setTitle(const std::string& title) {
    label_->setText(title);
    setNeedsLayout();
}

const std::string& BarItemButton::title() const { return label_->text(); }

void BarItemButton::setFont(const gfx::Font& font) {
    label_->setFont(font);
    setNeedsLayout();
}

void BarItemButton::setColor(const gfx::Color& color) {
    color_ = color;
    label_->setTextColor(color);
    setNeedsDisplay();
}

void BarItemButton::setImage(std::shared_ptr<gfx::Image> image) {
    imageView_->setHidden(!image);
    imageView_->setImage(std::move(image));
    setNeedsLayout();
}

void BarItemButton::setShowsChevron(bool shows) {
    chevron_ = shows;
    setNeedsLayout();
    setNeedsDisplay();
}

gfx::Size BarItemButton::sizeThatFits(gfx::Size) const {
    double width = chevron_ ? kChevronWidth + kChevronGap : 0;
    double height = 30;
    if (imageView_->image()) {
        auto s = imageView_->image()->size();
        width += s.width;
        height = std::max(height, s.height);
    }
    if (!label_->text().empty()) {
        auto s = label_->sizeThatFits(gfx::Size::unlimited());
        width += s.width;
        height = std::max(height, s.height);
    }
    return {width, height};
}

void BarItemButton::layoutSubviews() {
    const auto& b = bounds();
    double x = chevron_ ? kChevronWidth + kChevronGap : 0;
    double rest = b.width() - x;
    if (imageView_->image()) {
        auto s = imageView_->image()->size();
        double left = label_->text().empty() ? x + (rest - s.width) / 2 : x;
        imageView_->setFrame({left, (b.height() - s.height) / 2, s.width, s.height});
        x = left + s.width;
        rest = b.width() - x;
    }
    label_->setFrame({x, 0, std::max(0.0, rest), b.height()});
}

void BarItemButton::stateDidChange() {
    double alpha = isHighlighted() ? 0.3 : (isEnabled() ? 1.0 : 0.4);
    label_->setAlpha(alpha);
    imageView_->setAlpha(alpha);
    setNeedsDisplay();
}

void BarItemButton::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    if (!chevron_) return;
    double midY = bounds().height() / 2;
    gfx::Color color = isHighlighted() ? color_.withAlpha(0.3) : color_;
    canvas.strokeLine({kChevronWidth - 2, midY - 10}, {2, midY}, color, 3);
    canvas.strokeLine({2, midY}, {kChevronWidth - 2, midY + 10}, color, 3);
}

}  // namespace ui::detail
