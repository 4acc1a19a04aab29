/*
 * Stores what one tab displays, and its setters here notify changeObservers afterwards, even when
 * the new value equals the old one. Title colours and fonts have two slots, picked by the Selected
 * bit of the state. The app-wide colours live in one static object, and changing those notifies
 * nobody.
 */
#include "platform/ui/TabBarItem.hpp"

#include "platform/base/TestResets.hpp"

namespace ui {

// Sets the three values before notifying, so observers run once and see them together.
void TabBarItem::initWithTitle(const std::string& title, std::shared_ptr<gfx::Image> image,
                               std::shared_ptr<gfx::Image> selectedImage) {
    title_ = title;
    image_ = std::move(image);
    selectedImage_ = std::move(selectedImage);
    changed();
}

void TabBarItem::setTitle(const std::string& title) {
    title_ = title;
    changed();
}

void TabBarItem::setImage(std::shared_ptr<gfx::Image> image) {
    image_ = std::move(image);
    changed();
}

void TabBarItem::setSelectedImage(std::shared_ptr<gfx::Image> image) {
    selectedImage_ = std::move(image);
    changed();
}

void TabBarItem::setBadgeValue(std::optional<std::string> value) {
    badgeValue_ = std::move(value);
    changed();
}

void TabBarItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    changed();
}

void TabBarItem::setTitleColor(std::optional<gfx::Color> color, ControlState state) {
    // A combined state that contains Selected uses the selected slot; any other state uses the
    // normal one.
    if (any(state & ControlState::Selected)) selectedTitleColor_ = color;
    else normalTitleColor_ = color;
    changed();
}

// Answers with the item's own colour only. An empty result means that none was set here, and the
// app-wide colours are not consulted.
std::optional<gfx::Color> TabBarItem::titleColor(ControlState state) const {
    return any(state & ControlState::Selected) ? selectedTitleColor_ : normalTitleColor_;
}

void TabBarItem::setTitleFont(std::optional<gfx::Font> font, ControlState state) {
    if (any(state & ControlState::Selected)) selectedTitleFont_ = std::move(font);
    else normalTitleFont_ = std::move(font);
    changed();
}

std::optional<gfx::Font> TabBarItem::titleFont(ControlState state) const {
    return any(state & ControlState::Selected) ? selectedTitleFont_ : normalTitleFont_;
}

void TabBarItem::Appearance::setTitleColor(std::optional<gfx::Color> color, ControlState state) {
    if (any(state & ControlState::Selected)) selectedTitleColor = color;
    else normalTitleColor = color;
}

TabBarItem::Appearance& TabBarItem::appearance() {
    static Appearance proxy;
    // The comma expression turns the registration into a static initialiser, so it runs once, on
    // the first call.
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("ui::TabBarItem::appearance", [] { proxy = Appearance{}; }), true);
    return proxy;
}

// Assigns into the existing object, so references obtained earlier stay valid.
void TabBarItem::resetAppearance() { appearance() = Appearance{}; }

}  // namespace ui
