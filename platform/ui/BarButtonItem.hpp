#pragma once
// An item of a navigation bar: a title, an image, a custom view or a fixed
// space, with a target-action sent when the bar's button for it is tapped.
// A custom view answers its own taps.

#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Forward.hpp"
#include "platform/ui/Action.hpp"
#include "platform/ui/Forward.hpp"
#include "platform/ui/PropertyObservers.hpp"

namespace ui {

enum class BarButtonItemStyle { Plain, Bordered, Done };
enum class BarButtonSystemItem { Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Search, Refresh, Trash };

class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    // Takes the item or nothing: base::bind(self, &Screen::save) fits.
    using Action = ui::Action<BarButtonItem>;

    BarButtonItem();
    ~BarButtonItem();
    BarButtonItem(const BarButtonItem&) = delete;
    BarButtonItem& operator=(const BarButtonItem&) = delete;

    void initWithTitle(const std::string& title, BarButtonItemStyle style, Action action = {});
    void initWithImage(std::shared_ptr<gfx::Image> image, BarButtonItemStyle style, Action action = {});
    void initWithCustomView(std::shared_ptr<View> view);
    void initWithBarButtonSystemItem(BarButtonSystemItem item, Action action = {});

    // Targets are held weakly, as the platform holds them.
    template <typename T>
    void setTarget(const std::shared_ptr<T>& target, void (T::*action)()) {
        std::weak_ptr<T> weak = target;
        action_ = [weak, action](BarButtonItem&) {
            if (auto t = weak.lock()) ((*t).*action)();
        };
    }
    template <typename T>
    void setTarget(const std::shared_ptr<T>& target, void (T::*action)(BarButtonItem&)) {
        std::weak_ptr<T> weak = target;
        action_ = [weak, action](BarButtonItem& item) {
            if (auto t = weak.lock()) ((*t).*action)(item);
        };
    }
    void setAction(Action action) { action_ = std::move(action); }
    bool hasAction() const { return static_cast<bool>(action_); }
    // What a tap on the bar's button for this item does.
    void sendAction();

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const std::shared_ptr<gfx::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<gfx::Image> image);
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
    bool isSpace() const {
        return systemItem_ == BarButtonSystemItem::FixedSpace || systemItem_ == BarButtonSystemItem::FlexibleSpace;
    }
    // The width of a fixed space (negative pulls the next item outwards).
    double width() const { return width_; }
    void setWidth(double width);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    const std::optional<gfx::Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<gfx::Color> color);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Told after anything the bar shows changed.
    PropertyObservers<int>& changeObservers() { return changeObservers_; }

private:
    void changed() { changeObservers_.notify(0, 0); }

    std::string title_;
    std::shared_ptr<gfx::Image> image_;
    std::shared_ptr<View> customView_;
    std::optional<BarButtonSystemItem> systemItem_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    double width_ = 0;
    bool enabled_ = true;
    std::optional<gfx::Color> tintColor_;
    int tag_ = 0;
    Action action_;
    PropertyObservers<int> changeObservers_;
};

}  // namespace ui
