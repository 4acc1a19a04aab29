#pragma once
// The root of a view tree on screen, and the one door events come in by:
// touches at points in window coordinates are hit-tested and handed to
// gesture recognizers and the touched view; typing goes to the first responder.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Touch.hpp"
#include "platform/ui/View.hpp"

namespace ui {

class Window : public View {
public:
    Window();

    static std::shared_ptr<Window> keyWindow();
    void makeKeyWindow();
    void makeKeyAndVisible();
    bool isKeyWindow() const;

    // The controller whose view fills the window; defined in ViewController.cpp.
    std::shared_ptr<ViewController> rootViewController() const;
    void setRootViewController(const std::shared_ptr<ViewController>& controller);

    // Touches, one finger at a time. A touch that begins on no view is dropped.
    void sendTouch(TouchPhase phase, gfx::Point locationInWindow);
    // Typing: text, the return key (sent as "\n") and backspace.
    void sendText(const std::string& text);
    void sendReturn();
    void sendBackspace();

    // A recognizer that recognised takes the touch from the view.
    void gestureRecognizerClaimedTouch(GestureRecognizer& recognizer, Passkey<GestureRecognizer>);
    // A continuous gesture (a long press, a drag) that begins takes the touch
    // from the recognizers still waiting on it: they fail, as on the phone, so
    // a held finger that opened a menu is no tap as well.
    void gestureRecognizerBegan(GestureRecognizer& recognizer, Passkey<GestureRecognizer>);

private:
    Touch makeTouch(TouchPhase phase, gfx::Point location) const;
    void cancelViewTouch(const Touch& touch);
    void finishTouch();
    // A control inside a scroll view (or a scroll view moving only the other
    // way) lets its touch go once the finger drags the way an enclosing scroll
    // view moves, and that scroll view takes the touch from where it began: a
    // page scrolls wherever it is dragged, as when its gesture cancels the
    // control's touch on the phone. True when the touch went.
    bool handTouchToScrollView(const std::shared_ptr<View>& hit, const Touch& touch);

    std::shared_ptr<ViewController> rootViewController_;
    std::weak_ptr<View> touchedView_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    bool viewTouchCancelled_ = false;
    bool tracking_ = false;
    gfx::Point lastLocation_;
    Touch beganTouch_;
    bool dragWayDecided_ = false;
    // Tap counting.
    double lastTapTime_ = -1;
    gfx::Point lastTapLocation_;
    int tapCount_ = 0;
};

}  // namespace ui
