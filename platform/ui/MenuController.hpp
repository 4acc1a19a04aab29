#pragma once
// The edit menu: one row of commands in a dark rounded bar over the window,
// pointing at a rectangle of a view (above it where there is room, else
// below). One menu for the app; showing it again moves it, a command hides
// it before it runs. The pasteboard is the system's general one, in memory.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/ui/View.hpp"

namespace ui {

class Button;

struct MenuItem {
    std::string title;
    base::Callback<void()> action;
};

class MenuController {
public:
    static constexpr double kRowHeight = 36;
    static constexpr double kArrowHeight = 8;

    static MenuController& sharedMenuController();

    const std::vector<MenuItem>& menuItems() const { return items_; }
    void setMenuItems(std::vector<MenuItem> items);
    // Where the menu points, in `view`'s coordinates.
    void setTargetRect(const gfx::Rect& rect, const std::shared_ptr<View>& view);
    bool isMenuVisible() const;
    // Shown in the target view's window; nothing shows without items, a
    // target or a window.
    void setMenuVisible(bool visible, bool animated);
    // The bar while it shows, and its command buttons left to right.
    std::shared_ptr<View> menuView() const { return menu_; }
    std::vector<std::shared_ptr<Button>> itemButtons() const;

    void reset();

private:
    void run(std::size_t index);

    std::vector<MenuItem> items_;
    gfx::Rect targetRect_;
    std::weak_ptr<View> targetView_;
    std::shared_ptr<View> menu_;
};

class Pasteboard {
public:
    static Pasteboard& generalPasteboard();
    const std::optional<std::string>& string() const { return string_; }
    void setString(std::string text) { string_ = std::move(text); }
    void reset() { string_.reset(); }

private:
    std::optional<std::string> string_;
};

}  // namespace ui
