#include "platform/ui/Control.hpp"

#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/Touch.hpp"

namespace ui {

void Control::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) highlighted_ = false;
    stateDidChange();
    setNeedsDisplay();
}

void Control::setSelected(bool selected) {
    bool old = selected_;
    selected_ = selected;
    stateDidChange();
    setNeedsDisplay();
    selectedObservers_.notify(old, selected);
}

void Control::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    stateDidChange();
    setNeedsDisplay();
}

ControlState Control::state() const {
    ControlState s = ControlState::Normal;
    if (highlighted_) s = s | ControlState::Highlighted;
    if (!enabled_) s = s | ControlState::Disabled;
    if (selected_) s = s | ControlState::Selected;
    return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
    horizontalAlignment_ = alignment;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment) {
    verticalAlignment_ = alignment;
    setNeedsLayout();
}

void Control::addEntry(const void* target, ControlEvents events, Action<Control> action) {
    if (!action) return;
    entries_.push_back({target, events, std::move(action)});
}

void Control::removeTarget(const void* target, ControlEvents events) {
    // Entries registered for more events than removed keep the others.
    for (auto& e : entries_) {
        if (!target || e.target == target) {
            e.events = static_cast<ControlEvents>(static_cast<std::uint32_t>(e.events) &
                                                  ~static_cast<std::uint32_t>(events));
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return !any(e.events); });
}

void Control::sendActions(ControlEvents events) {
    auto self = shared_from_this();  // an action may remove this control
    // Actions bound to owners that have gone are forgotten.
    std::erase_if(entries_, [](const Entry& e) { return e.action.expired(); });
    auto entries = entries_;
    for (auto& entry : entries) {
        if (any(entry.events & events)) entry.action(*this);
    }
}

bool Control::isInsideForTracking(const Touch& touch) const {
    gfx::Point p = touch.locationInView(this);
    return bounds().shrunken(-kTrackingMargin, -kTrackingMargin).contains(p);
}

void Control::touchesBegan(const Touch& touch) {
    if (!enabled_) return;
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    sendActions(touch.tapCount > 1 ? ControlEvents::TouchDown | ControlEvents::TouchDownRepeat
                                   : ControlEvents::TouchDown);
}

void Control::touchesMoved(const Touch& touch) {
    if (!tracking_) return;
    bool inside = isInsideForTracking(touch);
    if (inside != touchInside_) {
        touchInside_ = inside;
        setHighlighted(inside);
        sendActions(inside ? ControlEvents::TouchDragEnter : ControlEvents::TouchDragExit);
    }
    sendActions(inside ? ControlEvents::TouchDragInside : ControlEvents::TouchDragOutside);
}

void Control::touchesEnded(const Touch& touch) {
    if (!tracking_) return;
    bool inside = isInsideForTracking(touch);
    tracking_ = false;
    touchInside_ = inside;
    setHighlighted(false);
    endTracking(touch, inside);
    sendActions(inside ? ControlEvents::TouchUpInside : ControlEvents::TouchUpOutside);
}

void Control::touchesCancelled(const Touch&) {
    if (!tracking_) return;
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActions(ControlEvents::TouchCancel);
}

bool Control::gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const {
    // A single tap on a control belongs to the control, not to a recognizer
    // further up (the keyboard's tap-to-dismiss must not eat button taps).
    auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
    if (tap && tap->numberOfTapsRequired() == 1 && recognizer.view().get() != this) return false;
    return true;
}

}  // namespace ui
