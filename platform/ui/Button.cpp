#include "platform/ui/Button.hpp"

#include "platform/gfx/Canvas.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

namespace ui {

namespace {

// The platform's tint for system buttons.
constexpr gfx::Color kTint = gfx::Color::fromRGB(0, 122, 255);

}  // namespace

Button::Button() = default;

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
    auto button = std::make_shared<Button>();
    button->type_ = type;
    button->init();
    return button;
}

template <typename T>
std::optional<T> Button::lookup(const std::map<ControlState, T>& table, ControlState state) {
    if (auto it = table.find(state); it != table.end()) return it->second;
    if (auto it = table.find(ControlState::Normal); it != table.end()) return it->second;
    return std::nullopt;
}

void Button::setTitle(const std::optional<std::string>& title, ControlState state) {
    if (title) {
        titles_[state] = *title;
    } else {
        titles_.erase(state);
    }
    updateContent();
}

std::optional<std::string> Button::titleForState(ControlState state) const { return lookup(titles_, state); }

void Button::setTitleColor(const std::optional<gfx::Color>& color, ControlState state) {
    if (color) {
        titleColors_[state] = *color;
    } else {
        titleColors_.erase(state);
    }
    updateContent();
}

std::optional<gfx::Color> Button::titleColorForState(ControlState state) const {
    return lookup(titleColors_, state);
}

gfx::Color Button::currentTitleColor() const {
    if (auto color = titleColorForState(state())) return *color;
    if (type_ == ButtonType::Custom) return gfx::Color::white();
    if (!isEnabled()) return gfx::Color::lightGray();
    return isHighlighted() ? kTint.withAlpha(0.2) : kTint;
}

void Button::setImage(const std::shared_ptr<gfx::Image>& image, ControlState state) {
    if (image) {
        images_[state] = image;
    } else {
        images_.erase(state);
    }
    updateContent();
}

std::shared_ptr<gfx::Image> Button::imageForState(ControlState state) const {
    return lookup(images_, state).value_or(nullptr);
}

void Button::setBackgroundImage(const std::shared_ptr<gfx::Image>& image, ControlState state) {
    if (image) {
        backgroundImages_[state] = image;
    } else {
        backgroundImages_.erase(state);
    }
    updateContent();
}

std::shared_ptr<gfx::Image> Button::backgroundImageForState(ControlState state) const {
    return lookup(backgroundImages_, state).value_or(nullptr);
}

std::shared_ptr<Label> Button::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->init();
        titleLabel_->setFont(gfx::Font::system(type_ == ButtonType::Custom ? 17 : 15));
        titleLabel_->setLineBreakMode(gfx::LineBreakMode::TruncateMiddle);
        // Above the image view, below anything the screen adds later.
        insertSubview(titleLabel_, imageView_ ? 1 : 0);
        updateContent();
    }
    return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        imageView_->init();
        imageView_->setContentMode(ContentMode::Center);
        insertSubview(imageView_, 0);
        updateContent();
    }
    return imageView_;
}

void Button::setContentEdgeInsets(const gfx::EdgeInsets& insets) {
    contentEdgeInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const gfx::EdgeInsets& insets) {
    titleEdgeInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const gfx::EdgeInsets& insets) {
    imageEdgeInsets_ = insets;
    setNeedsLayout();
}

void Button::stateDidChange() { updateContent(); }

void Button::updateContent() {
    auto title = currentTitle();
    if (title && !titleLabel_) titleLabel();
    if (titleLabel_) {
        if (titleLabel_->text() != title.value_or("")) titleLabel_->setText(title.value_or(""));
        titleLabel_->setTextColor(currentTitleColor());
        titleLabel_->setHidden(!title || title->empty());
    }
    auto image = currentImage();
    if (image && !imageView_) imageView();
    if (imageView_) {
        imageView_->setImage(image);
        imageView_->setHidden(!image);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

gfx::Size Button::sizeThatFits(gfx::Size) const {
    gfx::Size image = currentImage() ? currentImage()->size() : gfx::Size{};
    gfx::Size title = titleLabel_ && !titleLabel_->text().empty() ? titleLabel_->sizeThatFits(gfx::Size::unlimited())
                                                                  : gfx::Size{};
    gfx::Size content{image.width + title.width, std::max(image.height, title.height)};
    if (auto background = currentBackgroundImage()) {
        content.width = std::max(content.width, background->size().width);
        content.height = std::max(content.height, background->size().height);
    }
    return {content.width + contentEdgeInsets_.left + contentEdgeInsets_.right,
            content.height + contentEdgeInsets_.top + contentEdgeInsets_.bottom};
}

void Button::layoutSubviews() {
    gfx::Rect content = bounds().shrunken(contentEdgeInsets_);
    if (content.isNull()) content = {bounds().center(), gfx::Size{}};
    bool hasImage = imageView_ && !imageView_->isHidden();
    bool hasTitle = titleLabel_ && !titleLabel_->isHidden();
    gfx::Size image = hasImage && imageView_->image() ? imageView_->image()->size() : gfx::Size{};
    image.width = std::min(image.width, content.width());
    image.height = std::min(image.height, content.height());
    // A title of more lines wraps in the room beside the image; one line is measured whole.
    gfx::Size title = hasTitle ? titleLabel_->sizeThatFits({std::max(0.0, content.width() - image.width),
                                                            content.height()})
                               : gfx::Size{};
    title.width = std::min(title.width, std::max(0.0, content.width() - image.width));
    title.height = std::min(title.height, content.height());

    double total = image.width + title.width;
    double x = content.minX();
    switch (contentHorizontalAlignment()) {
        case ContentHorizontalAlignment::Center: x = content.midX() - total / 2; break;
        case ContentHorizontalAlignment::Right: x = content.maxX() - total; break;
        case ContentHorizontalAlignment::Left:
        case ContentHorizontalAlignment::Fill: break;
    }
    auto yFor = [&](double height) {
        switch (contentVerticalAlignment()) {
            case ContentVerticalAlignment::Top: return content.minY();
            case ContentVerticalAlignment::Bottom: return content.maxY() - height;
            case ContentVerticalAlignment::Center:
            case ContentVerticalAlignment::Fill: break;
        }
        return content.midY() - height / 2;
    };
    // Edge insets shift the centred pieces by half their difference, as on the platform.
    auto shift = [](const gfx::EdgeInsets& in) {
        return gfx::Point{(in.left - in.right) / 2, (in.top - in.bottom) / 2};
    };
    if (imageView_) {
        gfx::Point d = shift(imageEdgeInsets_);
        imageView_->setFrame({x + d.x, yFor(image.height) + d.y, image.width, image.height});
    }
    if (titleLabel_) {
        gfx::Point d = shift(titleEdgeInsets_);
        titleLabel_->setFrame({x + image.width + d.x, yFor(title.height) + d.y, title.width, title.height});
    }
}

void Button::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    if (auto background = currentBackgroundImage()) canvas.drawImage(*background, bounds(), ContentMode::ScaleToFill);
}

}  // namespace ui
