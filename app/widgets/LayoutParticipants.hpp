#pragma once
// The subviews a self-laying view takes into account: those tagged
// kLayoutParticipantTag. Each is recorded once, with the extent (height or
// width) it had when last seen, and watched for frame and visibility changes
// until it is forgotten or the recorder goes away.

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/ui/View.hpp"

inline constexpr int kLayoutParticipantTag = -9999;

inline bool isLayoutParticipant(const ui::View& view) {
    return view.tag() == kLayoutParticipantTag;
}

class LayoutParticipants {
public:
    enum class Axis { Vertical, Horizontal };
    // Told of a recorded view's frame assignment and of its visibility changes.
    using FrameChanged = base::Callback<void(ui::View& view, const gfx::Rect& oldFrame, const gfx::Rect& newFrame)>;
    using HiddenChanged = base::Callback<void(ui::View& view)>;

    // Every subview of `view` by its frame's origin on the axis, ascending;
    // equal origins keep their subview order.
    static std::vector<std::shared_ptr<ui::View>> sortedSubviews(const ui::View& view, Axis axis);

    LayoutParticipants(Axis axis, FrameChanged frameChanged, HiddenChanged hiddenChanged);
    ~LayoutParticipants();
    LayoutParticipants(const LayoutParticipants&) = delete;
    LayoutParticipants& operator=(const LayoutParticipants&) = delete;

    // Records and watches a participating view not yet recorded; others are ignored.
    void adopt(const std::shared_ptr<ui::View>& view);
    // Stops watching a recorded view and forgets it; others are ignored.
    void forget(ui::View& view);
    bool contains(const ui::View& view) const;

    // The recorded views still alive, in the order they were recorded.
    std::vector<std::shared_ptr<ui::View>> views() const;
    // The extent last recorded for each, same order as views().
    std::vector<float> extents() const;

    // Compares the view's extent with the recorded one (as float) and records
    // the new one; answers whether it changed. False for a view not recorded.
    bool updateExtent(const ui::View& view);

private:
    struct Entry {
        std::weak_ptr<ui::View> view;
        const ui::View* key;
        float extent;
    };
    float extentOf(const ui::View& view) const;
    void unwatch(ui::View& view) const;

    Axis axis_;
    FrameChanged frameChanged_;
    HiddenChanged hiddenChanged_;
    std::vector<Entry> entries_;
};
