/*
 * Holds what one screen contributes to the bar and passes every change on to its own observers.
 * Setters store the value and call changed; button items are also watched, so an edit made
 * directly to an item reaches the same observers.
 */
#include "platform/ui/NavigationItem.hpp"

#include "platform/ui/View.hpp"

namespace ui {

// Items are shared and can outlive this object, yet their observers capture a raw this, so they
// must be removed here.
NavigationItem::~NavigationItem() {
    unwatch(left_);
    unwatch(right_);
    if (backItem_) backItem_->changeObservers().removeAll(this);
}

void NavigationItem::setTitle(const std::string& title) {
    title_ = title;
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }

std::shared_ptr<BarButtonItem> NavigationItem::rightBarButtonItem() const {
    return right_.empty() ? nullptr : right_.front();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    // A null item becomes an empty list, which clears the side.
    setLeftBarButtonItems(item ? Items{std::move(item)} : Items{});
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    setRightBarButtonItems(item ? Items{std::move(item)} : Items{});
}

void NavigationItem::setLeftBarButtonItems(Items items) {
    // The old items are unwatched while left_ still holds them; afterwards they could no longer be
    // reached.
    unwatch(left_);
    left_ = std::move(items);
    // Nulls go before watch, which dereferences each entry.
    std::erase(left_, nullptr);
    watch(left_);
    changed();
}

void NavigationItem::setRightBarButtonItems(Items items) {
    unwatch(right_);
    right_ = std::move(items);
    std::erase(right_, nullptr);
    watch(right_);
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    if (backItem_) backItem_->changeObservers().removeAll(this);
    backItem_ = std::move(item);
    if (backItem_) watch({backItem_});
    changed();
}

void NavigationItem::setHidesBackButton(bool hides) {
    hidesBackButton_ = hides;
    changed();
}

void NavigationItem::watch(const Items& items) {
    // this serves both as the captured target and as the key that unwatch removes by.
    for (const auto& item : items) item->changeObservers().add([this](int, int) { changed(); }, this);
}

void NavigationItem::unwatch(const Items& items) {
    for (const auto& item : items) item->changeObservers().removeAll(this);
}

}  // namespace ui
