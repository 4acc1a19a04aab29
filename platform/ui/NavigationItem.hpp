#pragma once
// What a navigation bar shows for one screen: title or title view, the items
// on the left and right, and the back item the next screen's back button uses.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Forward.hpp"
#include "platform/ui/PropertyObservers.hpp"

namespace ui {

class NavigationItem {
public:
    using Items = std::vector<std::shared_ptr<BarButtonItem>>;

    NavigationItem() = default;
    ~NavigationItem();
    NavigationItem(const NavigationItem&) = delete;
    NavigationItem& operator=(const NavigationItem&) = delete;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    // Shown instead of the title, at its own size, centred.
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);

    // The first of each side, or null; setting one replaces the side.
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);
    // Left items run from the left edge inwards, right items from the right edge inwards.
    const Items& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(Items items);
    const Items& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(Items items);

    // The item the back button shows on the screen pushed above this one.
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return backItem_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides);

    // Told after anything the bar shows changed, items' own changes included.
    PropertyObservers<int>& changeObservers() { return changeObservers_; }

private:
    void changed() { changeObservers_.notify(0, 0); }
    void watch(const Items& items);
    void unwatch(const Items& items);

    std::string title_;
    std::shared_ptr<View> titleView_;
    Items left_;
    Items right_;
    std::shared_ptr<BarButtonItem> backItem_;
    bool hidesBackButton_ = false;
    PropertyObservers<int> changeObservers_;
};

}  // namespace ui
