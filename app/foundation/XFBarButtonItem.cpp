/*
 * Wraps one custom ui::Button of fixed size and remembers the image names given to it. The
 * constructor makes the button; the factory then runs the three image setters and setTarget on a
 * fresh item, and each of them passes its value on to that same button.
 */
#include "app/foundation/XFBarButtonItem.hpp"

#include <utility>

#include "platform/gfx/Image.hpp"

XFBarButtonItem::XFBarButtonItem() : button_(ui::Button::buttonWithType(ui::ButtonType::Custom)) {
    button_->setFrame({0, 0, kButtonSize, kButtonSize});
}

std::shared_ptr<XFBarButtonItem> XFBarButtonItem::buttonItemWithTarget(ui::Action<ui::Control> action,
                                                                       const std::string& normalImage,
                                                                       const std::string& highlightedImage,
                                                                       const std::string& selectedImage) {
    auto item = std::make_shared<XFBarButtonItem>();
    item->setNormalImage(normalImage);
    item->setHighlightedImage(highlightedImage);
    item->setSelectedImage(selectedImage);
    item->setTarget(std::move(action));
    return item;
}

void XFBarButtonItem::setTarget(ui::Action<ui::Control> action) {
    // An empty action is dropped here and never reaches the button.
    if (action) button_->addAction(std::move(action), ui::ControlEvents::TouchUpInside);
}

void XFBarButtonItem::setNormalImage(const std::string& name) {
    // The name is kept even if no picture is found for it, so normalImage() does not tell whether
    // the button shows one.
    normalImage_ = name;
    button_->setImage(gfx::Image::named(name), ui::ControlState::Normal);
}

void XFBarButtonItem::setHighlightedImage(const std::string& name) {
    highlightedImage_ = name;
    button_->setImage(gfx::Image::named(name), ui::ControlState::Highlighted);
}

void XFBarButtonItem::setSelectedImage(const std::string& name) {
    selectedImage_ = name;
    // Nothing in this class selects the button; the picture is for whoever puts it in that state
    // through button().
    button_->setImage(gfx::Image::named(name), ui::ControlState::Selected);
}
