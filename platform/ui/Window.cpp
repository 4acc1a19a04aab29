/*
 * Routes one finger's touch from window coordinates to gesture recognizers and to the view it hit,
 * and passes typing to the first responder. Began runs layout, hit-tests, gathers recognizers and
 * starts tracking; the other phases do nothing unless a touch is tracked, and Ended or Cancelled
 * clears that state. Recognizers hear a phase before the view does, so one that claims the touch
 * in its handler sets viewTouchCancelled_ in time to keep that phase from the view.
 */
#include "platform/ui/Window.hpp"

#include <cmath>

#include "platform/base/RunLoop.hpp"
#include "platform/ui/DrawingChanges.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/ScrollView.hpp"

namespace ui {

namespace {

// Held weakly: being key does not keep a window alive, and keyWindow() gives null once it is gone.
std::weak_ptr<Window>& key() {
    static std::weak_ptr<Window> window;
    return window;
}

constexpr double kMultiTapInterval = 0.35;
constexpr double kMultiTapDistance = 40;

}  // namespace

Window::Window() = default;

std::shared_ptr<Window> Window::keyWindow() { return key().lock(); }

void Window::makeKeyWindow() {
    key() = std::static_pointer_cast<Window>(shared_from_this());
    noteDrawingChange();
}

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    setHidden(false);
}

bool Window::isKeyWindow() const { return key().lock().get() == this; }

// Copies tapCount_ and touchedView_ as they stand, so both must be set before a touch is made.
Touch Window::makeTouch(TouchPhase phase, gfx::Point location) const {
    Touch touch;
    touch.phase = phase;
    touch.locationInWindow = location;
    touch.timestamp = base::RunLoop::main().now();
    touch.tapCount = tapCount_;
    touch.view = touchedView_;
    return touch;
}

void Window::sendTouch(TouchPhase phase, gfx::Point location) {
    // Holds the window until the call returns, even if a handler drops the last other reference to
    // it.
    auto self = shared_from_this();
    if (phase == TouchPhase::Began) {
        // A new finger-down during a tracked touch first cancels the old one at its last point.
        // That also sets lastTapTime_ to -1, so the new touch counts as a first tap.
        if (tracking_) sendTouch(TouchPhase::Cancelled, lastLocation_);
        // Pending layout and viewWillDraw hooks run before anything is hit.
        layoutAndDisplayIfNeeded();
        auto hit = hitTest(convertPoint_fromView(location, nullptr));
        if (!hit) return;
        double now = base::RunLoop::main().now();
        // The interval runs from the last lift to this finger-down. After a lift at 10.00, a touch
        // at 10.30 that is 30 across and 20 down from it (about 36 away) makes tap two; at 10.40
        // the count starts again at one.
        bool repeat = lastTapTime_ >= 0 && now - lastTapTime_ <= kMultiTapInterval &&
                      std::hypot(location.x - lastTapLocation_.x, location.y - lastTapLocation_.y) <= kMultiTapDistance;
        tapCount_ = repeat ? tapCount_ + 1 : 1;
        tracking_ = true;
        viewTouchCancelled_ = false;
        touchedView_ = hit;
        recognizers_.clear();
        // Innermost first, from the hit view out to the root. A recognizer disabled at this moment
        // stays out for the whole touch.
        for (auto v = hit; v; v = v->superview()) {
            for (auto& recognizer : v->gestureRecognizers()) {
                if (recognizer->isEnabled()) recognizers_.push_back(recognizer);
            }
        }
        lastLocation_ = location;
        Touch touch = makeTouch(phase, location);
        beganTouch_ = touch;
        dragWayDecided_ = false;
        auto window = std::static_pointer_cast<Window>(self);
        for (auto& recognizer : recognizers_) {
            recognizer->setWindow(window, {});
            recognizer->touchBegan(touch, hit, {});
        }
        if (!viewTouchCancelled_) hit->touchesBegan(touch);
        return;
    }
    if (!tracking_) return;
    lastLocation_ = location;
    Touch touch = makeTouch(phase, location);
    // Null if the view has been destroyed during the touch; the recognizers still get the phase.
    auto hit = touchedView_.lock();
    // A copy, because a handler may come back through gestureRecognizerBegan, which erases from
    // recognizers_ and would upset this loop.
    auto recognizers = recognizers_;
    switch (phase) {
        case TouchPhase::Moved:
            for (auto& recognizer : recognizers) recognizer->touchMoved(touch, {});
            // When the hand-over returns true, the scroll view has already had this move, so the
            // old view must not get it too.
            if (hit && !viewTouchCancelled_ && !handTouchToScrollView(hit, touch)) hit->touchesMoved(touch);
            return;
        case TouchPhase::Ended:
            for (auto& recognizer : recognizers) recognizer->touchEnded(touch, {});
            if (hit && !viewTouchCancelled_) hit->touchesEnded(touch);
            lastTapTime_ = touch.timestamp;
            lastTapLocation_ = location;
            break;
        case TouchPhase::Cancelled:
            for (auto& recognizer : recognizers) recognizer->touchCancelled(touch, {});
            if (hit && !viewTouchCancelled_) hit->touchesCancelled(touch);
            // A cancelled touch breaks a run of taps: the next one counts from one.
            lastTapTime_ = -1;
            break;
        case TouchPhase::Began:
            break;
    }
    finishTouch();
}

bool Window::handTouchToScrollView(const std::shared_ptr<View>& hit, const Touch& touch) {
    if (dragWayDecided_) return false;
    const gfx::Point way = touch.locationInWindow - beganTouch_.locationInWindow;
    // Still within the slop: nothing is decided, and the next move asks again.
    if (std::hypot(way.x, way.y) < ScrollView::kDragSlop) return false;
    // Decided once, where the finger first leaves its place: a drag under way stays where it is.
    dragWayDecided_ = true;
    // A control holds its touch, and so does a scroll view that moves the other way.
    bool held = dynamic_cast<Control*>(hit.get()) != nullptr;
    for (auto v = hit; v; v = v->superview()) {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(v);
        if (!scroll) continue;
        if (!scroll->movesAlong(way)) {
            held = true;
            continue;
        }
        // Nothing between the finger and this scroll view holds the touch, so it stays with the
        // view that was hit.
        if (!held) return false;
        // The old view is cancelled before touchedView_ changes. The scroll view then gets the
        // original Began, so it measures the drag from where the finger went down, and a freshly
        // made Moved, since the touch passed in still names the old view.
        hit->touchesCancelled(touch);
        touchedView_ = scroll;
        scroll->touchesBegan(beganTouch_);
        scroll->touchesMoved(makeTouch(TouchPhase::Moved, touch.locationInWindow));
        return true;
    }
    return false;
}

// Leaves tapCount_ and the last tap's time and place alone, since the next Began compares against
// them.
void Window::finishTouch() {
    tracking_ = false;
    for (auto& recognizer : recognizers_) recognizer->setWindow(nullptr, {});
    recognizers_.clear();
    touchedView_.reset();
}

void Window::gestureRecognizerClaimedTouch(GestureRecognizer&, Passkey<GestureRecognizer>) {
    // The flag lets the view be cancelled once at most, however many recognizers claim the touch.
    if (!tracking_ || viewTouchCancelled_) return;
    cancelViewTouch(makeTouch(TouchPhase::Cancelled, lastLocation_));
}

void Window::gestureRecognizerBegan(GestureRecognizer& began, Passkey<GestureRecognizer>) {
    if (!tracking_) return;
    std::vector<std::shared_ptr<GestureRecognizer>> waiting;
    // Only recognizers still in Possible are dropped. They are collected first and told
    // afterwards, so no handler runs while the list is being changed.
    std::erase_if(recognizers_, [&](const std::shared_ptr<GestureRecognizer>& recognizer) {
        if (recognizer.get() == &began || recognizer->state() != GestureRecognizerState::Possible) return false;
        waiting.push_back(recognizer);
        return true;
    });
    const Touch touch = makeTouch(TouchPhase::Cancelled, lastLocation_);
    for (auto& recognizer : waiting) recognizer->touchCancelled(touch, {});
}

void Window::cancelViewTouch(const Touch& touch) {
    // Set before the call, so a claim made from inside touchesCancelled finds it and does nothing.
    viewTouchCancelled_ = true;
    if (auto hit = touchedView_.lock()) hit->touchesCancelled(touch);
}

void Window::sendText(const std::string& text) {
    if (auto responder = Responder::firstResponder()) responder->insertText(text);
}

void Window::sendReturn() { sendText("\n"); }

void Window::sendBackspace() {
    if (auto responder = Responder::firstResponder()) responder->deleteBackward();
}

}  // namespace ui
