#pragma once
// Gesture recognizers watch the touches of the view they are attached to (and
// its subviews) and answer with target-actions when they recognise.

#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/Geometry.hpp"
#include "platform/ui/Action.hpp"
#include "platform/ui/Forward.hpp"
#include "platform/ui/Passkey.hpp"
#include "platform/ui/Touch.hpp"

namespace ui {

enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using State = GestureRecognizerState;
    static constexpr State Recognized = State::Ended;

    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    // Targets are held weakly; an action of a target that is gone is skipped.
    template <typename T, typename Sender>
    void addTarget(const std::shared_ptr<T>& target, void (T::*action)(Sender&)) {
        std::weak_ptr<T> weak = target;
        addEntry(target.get(), [weak, action](GestureRecognizer& sender) {
            auto t = weak.lock();
            auto* typed = dynamic_cast<Sender*>(&sender);
            if (t && typed) ((*t).*action)(*typed);
        });
    }
    template <typename T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*action)()) {
        std::weak_ptr<T> weak = target;
        addEntry(target.get(), [weak, action](GestureRecognizer&) {
            if (auto t = weak.lock()) ((*t).*action)();
        });
    }
    // A block action, taking the recognizer or nothing; bind it to its screen
    // (base::bind) and it stops with the screen.
    void addAction(Action<GestureRecognizer> action) { addEntry(nullptr, std::move(action)); }
    void removeTarget(const void* target);

    State state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    // Where the touch is (or last was), in `view`'s coordinates; null is the window.
    gfx::Point locationInView(const View* view) const;

    // The window's door.
    void touchBegan(const Touch& touch, const std::shared_ptr<View>& hitView, Passkey<Window>);
    void touchMoved(const Touch& touch, Passkey<Window>);
    void touchEnded(const Touch& touch, Passkey<Window>);
    void touchCancelled(const Touch& touch, Passkey<Window>);
    // Whether this recognizer took the current touch from the view.
    bool claimedTouch() const { return claimed_; }
    void setWindow(const std::shared_ptr<Window>& window, Passkey<Window>) { window_ = window; }
    void setView(const std::shared_ptr<View>& view, Passkey<View>);

protected:
    GestureRecognizer() = default;
    virtual void handleBegan(const Touch& touch) = 0;
    virtual void handleMoved(const Touch& touch) = 0;
    virtual void handleEnded(const Touch& touch) = 0;
    virtual void handleCancelled(const Touch& touch);
    // Back to Possible: forget what the last attempt counted.
    virtual void reset() {}

    // Asks the touched view before leaving Possible; a refusal fails.
    bool shouldBegin() const;
    // Moves to `state` and sends the actions (for Began, Changed, Ended and Cancelled).
    void setState(State state);
    // Called at the end of a touch sequence or when an attempt times out.
    void resetIfFinished();
    const std::optional<Touch>& currentTouch() const { return touch_; }
    // The owner of this recognizer's delayed tasks on the run loop: they are
    // dropped once the recognizer is gone.
    std::weak_ptr<GestureRecognizer> timerOwner() { return weak_from_this(); }

private:
    void addEntry(const void* target, Action<GestureRecognizer> action);

    struct Entry {
        const void* target;
        Action<GestureRecognizer> action;
    };
    std::vector<Entry> entries_;
    std::weak_ptr<View> view_;
    std::weak_ptr<View> hitView_;
    std::weak_ptr<Window> window_;
    std::optional<Touch> touch_;
    State state_ = State::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool claimed_ = false;
};

}  // namespace ui
