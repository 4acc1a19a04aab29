#pragma once
// A view that tracks touches itself and answers with target-actions by control
// event, so that nobody needs to subclass a button to hear a tap.

#include <memory>
#include <vector>

#include "platform/ui/Action.hpp"
#include "platform/ui/ControlEvents.hpp"
#include "platform/ui/View.hpp"

namespace ui {

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
public:
    // How far a finger may stray outside and still count as inside.
    static constexpr double kTrackingMargin = 70;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    ControlState state() const;
    PropertyObservers<bool>& selectedObservers() { return selectedObservers_; }

    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);

    // Targets are held weakly. The action may take the sender (any control
    // type; a sender of another type skips the action) or nothing.
    template <typename T, typename Sender>
    void addTarget(const std::shared_ptr<T>& target, void (T::*action)(Sender&), ControlEvents events) {
        std::weak_ptr<T> weak = target;
        addEntry(target.get(), events, [weak, action](Control& sender) {
            auto t = weak.lock();
            auto* typed = dynamic_cast<Sender*>(&sender);
            if (t && typed) ((*t).*action)(*typed);
        });
    }
    template <typename T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*action)(), ControlEvents events) {
        std::weak_ptr<T> weak = target;
        addEntry(target.get(), events, [weak, action](Control&) {
            if (auto t = weak.lock()) ((*t).*action)();
        });
    }
    // A block action, taking the sender or nothing; bind it to its screen
    // (base::bind) and it stops with the screen.
    void addAction(Action<Control> action, ControlEvents events) {
        addEntry(nullptr, events, std::move(action));
    }
    // A null target removes every action for those events.
    void removeTarget(const void* target, ControlEvents events = ControlEvents::AllEvents);
    void sendActions(ControlEvents events);

    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    bool gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const override;

protected:
    // After enabled, selected or highlighted changed.
    virtual void stateDidChange() {}
    // A touch lifted, before the touch-up actions go out: the place for a
    // control to change its value.
    virtual void endTracking(const Touch&, bool) {}

private:
    void addEntry(const void* target, ControlEvents events, Action<Control> action);
    bool isInsideForTracking(const Touch& touch) const;

    struct Entry {
        const void* target;
        ControlEvents events;
        Action<Control> action;
    };
    std::vector<Entry> entries_;
    PropertyObservers<bool> selectedObservers_;
    ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::Center;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
};

}  // namespace ui
