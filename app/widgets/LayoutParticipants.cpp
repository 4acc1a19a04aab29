/*
 * Keeps a record of the tagged subviews of a layout view and passes their frame and visibility
 * changes on to two callbacks. adopt() stores a weak reference, the address as key and the current
 * extent, and adds two observers under the owner key `this`; forget() and the destructor take them
 * off by that key. updateExtent() lets the caller tell a resize from a mere move, since the frame
 * callback runs for both.
 */
#include "app/widgets/LayoutParticipants.hpp"

#include <algorithm>

std::vector<std::shared_ptr<ui::View>> LayoutParticipants::sortedSubviews(const ui::View& view, Axis axis) {
    // The sort works on a copy, so the view's own subview order stays as it is.
    auto sorted = view.subviews();
    auto key = [axis](const ui::View& v) { return axis == Axis::Vertical ? v.frame().origin.y : v.frame().origin.x; };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) { return key(*a) < key(*b); });
    return sorted;
}

LayoutParticipants::LayoutParticipants(Axis axis, FrameChanged frameChanged, HiddenChanged hiddenChanged)
    : axis_(axis), frameChanged_(std::move(frameChanged)), hiddenChanged_(std::move(hiddenChanged)) {}

LayoutParticipants::~LayoutParticipants() {
    // A subview may outlive its parent (a screen keeps it): it must not call back into us.
    for (auto& entry : entries_) {
        // An entry whose view has already gone fails to lock and has no observers left to remove.
        if (auto view = entry.view.lock()) unwatch(*view);
    }
}

float LayoutParticipants::extentOf(const ui::View& view) const {
    auto size = view.frame().size;
    return static_cast<float>(axis_ == Axis::Vertical ? size.height : size.width);
}

void LayoutParticipants::unwatch(ui::View& view) const {
    view.frameObservers().removeAll(this);
    view.hiddenObservers().removeAll(this);
}

void LayoutParticipants::adopt(const std::shared_ptr<ui::View>& view) {
    // The contains() check keeps a view from being observed twice, which would run the callbacks
    // twice for one change.
    if (!view || !isLayoutParticipant(*view) || contains(*view)) return;
    // The observers capture a plain pointer because the view itself holds them: a shared pointer
    // there would keep the view alive through its own observer list.
    ui::View* raw = view.get();
    view->frameObservers().add(
        [this, raw](const gfx::Rect& oldFrame, const gfx::Rect& newFrame) { frameChanged_(*raw, oldFrame, newFrame); },
        this);
    view->hiddenObservers().add(
        [this, raw](bool oldHidden, bool newHidden) {
            if (oldHidden != newHidden) hiddenChanged_(*raw);
        },
        this);
    // The extent is taken now, so the first updateExtent() has a value to compare with.
    entries_.push_back({view, raw, extentOf(*view)});
}

void LayoutParticipants::forget(ui::View& view) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == &view; });
    if (it == entries_.end()) return;
    unwatch(view);
    entries_.erase(it);
}

bool LayoutParticipants::contains(const ui::View& view) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == &view; });
}

std::vector<std::shared_ptr<ui::View>> LayoutParticipants::views() const {
    std::vector<std::shared_ptr<ui::View>> out;
    for (const auto& entry : entries_) {
        // Entries of destroyed views are skipped but stay in the list. extents() skips the same
        // ones, so an index means the same view in both results.
        if (auto view = entry.view.lock()) out.push_back(std::move(view));
    }
    return out;
}

std::vector<float> LayoutParticipants::extents() const {
    std::vector<float> out;
    for (const auto& entry : entries_) {
        if (!entry.view.expired()) out.push_back(entry.extent);
    }
    return out;
}

bool LayoutParticipants::updateExtent(const ui::View& view) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == &view; });
    if (it == entries_.end()) return false;
    float now = extentOf(view);
    // Both sides went through the same cast to float, so a difference too small for a float, such
    // as 40 against 40.000001, counts as no change.
    if (now == it->extent) return false;
    it->extent = now;
    return true;
}
