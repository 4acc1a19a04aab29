#include "platform/ui/TapGestureRecognizer.hpp"

#include <cmath>

#include "platform/base/RunLoop.hpp"

namespace ui {

void TapGestureRecognizer::handleBegan(const Touch& touch) {
    base::RunLoop::main().cancelAll(timerOwner());
    if (taps_ > 0 && std::hypot(touch.locationInWindow.x - start_.x, touch.locationInWindow.y - start_.y) >
                         kAllowableMovement * 4) {
        taps_ = 0;
    }
    start_ = touch.locationInWindow;
}

void TapGestureRecognizer::handleMoved(const Touch& touch) {
    if (std::hypot(touch.locationInWindow.x - start_.x, touch.locationInWindow.y - start_.y) > kAllowableMovement) {
        setState(State::Failed);
    }
}

void TapGestureRecognizer::handleEnded(const Touch& touch) {
    handleMoved(touch);
    if (state() != State::Possible) return;
    if (++taps_ < numberOfTapsRequired_) {
        // Waits for the next tap; when none comes in time the attempt fails.
        base::RunLoop::main().postAfter(kMaximumTapInterval,
                                        [this] {
                                            setState(State::Failed);
                                            resetIfFinished();
                                        },
                                        timerOwner());
        return;
    }
    setState(shouldBegin() ? State::Ended : State::Failed);
}

void TapGestureRecognizer::reset() { taps_ = 0; }

}  // namespace ui
