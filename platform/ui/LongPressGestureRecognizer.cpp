#include "platform/ui/LongPressGestureRecognizer.hpp"

#include <cmath>

#include "platform/base/RunLoop.hpp"

namespace ui {

void LongPressGestureRecognizer::handleBegan(const Touch& touch) {
    start_ = touch.locationInWindow;
    base::RunLoop::main().postAfter(minimumPressDuration_,
                                    [this] {
                                        if (state() != State::Possible) return;
                                        setState(shouldBegin() ? State::Began : State::Failed);
                                    },
                                    timerOwner());
}

void LongPressGestureRecognizer::handleMoved(const Touch& touch) {
    if (state() == State::Possible) {
        if (std::hypot(touch.locationInWindow.x - start_.x, touch.locationInWindow.y - start_.y) >
            allowableMovement_) {
            base::RunLoop::main().cancelAll(timerOwner());
            setState(State::Failed);
        }
        return;
    }
    setState(State::Changed);
}

void LongPressGestureRecognizer::handleEnded(const Touch&) {
    base::RunLoop::main().cancelAll(timerOwner());
    setState(state() == State::Possible ? State::Failed : State::Ended);
}

void LongPressGestureRecognizer::handleCancelled(const Touch& touch) {
    base::RunLoop::main().cancelAll(timerOwner());
    GestureRecognizer::handleCancelled(touch);
}

void LongPressGestureRecognizer::reset() { base::RunLoop::main().cancelAll(timerOwner()); }

}  // namespace ui
