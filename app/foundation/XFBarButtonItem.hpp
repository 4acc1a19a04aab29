#pragma once
// The 33 x 33 image button a navigation bar item shows. Usually made through
// setItemWithType (UINavigationItem+XFBarButtonItem.hpp), which places it.

#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Font.hpp"
#include "platform/ui/Action.hpp"
#include "platform/ui/Button.hpp"

class XFBarButtonItem {
public:
    static constexpr double kButtonSize = 33;

    // An item whose button has no image and no action yet.
    XFBarButtonItem();

    // Image names of the bundle; an empty name (or one naming no picture)
    // leaves that state without an image. An empty action makes a button that
    // does nothing when tapped.
    static std::shared_ptr<XFBarButtonItem> buttonItemWithTarget(ui::Action<ui::Control> action,
                                                                 const std::string& normalImage,
                                                                 const std::string& highlightedImage,
                                                                 const std::string& selectedImage);

    // Adds an action sent on touch-up-inside.
    void setTarget(ui::Action<ui::Control> action);

    const std::shared_ptr<ui::Button>& button() const { return button_; }

    // Each setter keeps the name and gives the button that picture for its state.
    const std::string& normalImage() const { return normalImage_; }
    void setNormalImage(const std::string& name);
    const std::string& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(const std::string& name);
    const std::string& selectedImage() const { return selectedImage_; }
    void setSelectedImage(const std::string& name);

    // Kept for the caller; the button shows neither.
    std::string title;
    std::optional<gfx::Font> font;
    // Kept for the caller too: setTarget hands its action to the button and
    // fills neither.
    std::weak_ptr<void> target;
    ui::Action<ui::Control> selector;

private:
    std::shared_ptr<ui::Button> button_;
    std::string normalImage_;
    std::string highlightedImage_;
    std::string selectedImage_;
};
