#include "platform/ui/GestureRecognizer.hpp"

#include <algorithm>

#include "platform/base/RunLoop.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"

namespace ui {

GestureRecognizer::~GestureRecognizer() { base::RunLoop::main().cancelAll(timerOwner()); }

void GestureRecognizer::addEntry(const void* target, Action<GestureRecognizer> action) {
    if (!action) return;
    entries_.push_back({target, std::move(action)});
}

void GestureRecognizer::removeTarget(const void* target) {
    if (!target) {
        entries_.clear();
        return;
    }
    std::erase_if(entries_, [target](const Entry& e) { return e.target == target; });
}

void GestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (enabled) return;
    if (state_ == State::Began || state_ == State::Changed) setState(State::Cancelled);
    base::RunLoop::main().cancelAll(timerOwner());
    state_ = State::Possible;
    claimed_ = false;
    reset();
}

gfx::Point GestureRecognizer::locationInView(const View* target) const {
    if (!touch_) return {};
    return touch_->locationInView(target);
}

void GestureRecognizer::setView(const std::shared_ptr<View>& view, Passkey<View>) {
    view_ = view;
    base::RunLoop::main().cancelAll(timerOwner());
    state_ = State::Possible;
    claimed_ = false;
    reset();
}

void GestureRecognizer::touchBegan(const Touch& touch, const std::shared_ptr<View>& hitView, Passkey<Window>) {
    if (!enabled_) return;
    hitView_ = hitView;
    touch_ = touch;
    claimed_ = false;
    if (state_ == State::Possible) handleBegan(touch);
}

void GestureRecognizer::touchMoved(const Touch& touch, Passkey<Window>) {
    if (!enabled_) return;
    touch_ = touch;
    if (state_ == State::Possible || state_ == State::Began || state_ == State::Changed) handleMoved(touch);
}

void GestureRecognizer::touchEnded(const Touch& touch, Passkey<Window>) {
    if (!enabled_) return;
    touch_ = touch;
    if (state_ == State::Possible || state_ == State::Began || state_ == State::Changed) handleEnded(touch);
    resetIfFinished();
}

void GestureRecognizer::touchCancelled(const Touch& touch, Passkey<Window>) {
    if (!enabled_) return;
    touch_ = touch;
    handleCancelled(touch);
    resetIfFinished();
}

void GestureRecognizer::handleCancelled(const Touch&) {
    if (state_ == State::Began || state_ == State::Changed) {
        setState(State::Cancelled);
    } else if (state_ == State::Possible) {
        state_ = State::Failed;
    }
}

bool GestureRecognizer::shouldBegin() const {
    auto hit = hitView_.lock();
    auto own = view_.lock();
    if (!own) return false;
    // Each view between the touched one and the recognizer's own may refuse.
    for (auto v = hit; v && v != own; v = v->superview()) {
        if (!v->gestureRecognizerShouldBegin(*this)) return false;
    }
    return own->gestureRecognizerShouldBegin(*this);
}

void GestureRecognizer::setState(State state) {
    state_ = state;
    if (state == State::Possible || state == State::Failed) return;
    auto self = shared_from_this();  // an action may drop the last reference
    if (state == State::Began) {
        if (auto window = window_.lock()) window->gestureRecognizerBegan(*this, {});
    }
    if (state == State::Began || state == State::Ended) {
        bool first = !claimed_;
        claimed_ = true;
        if (first && cancelsTouchesInView_) {
            if (auto window = window_.lock()) window->gestureRecognizerClaimedTouch(*this, {});
        }
    }
    // Actions bound to owners that have gone are forgotten.
    std::erase_if(entries_, [](const Entry& e) { return e.action.expired(); });
    auto entries = entries_;
    for (auto& entry : entries) entry.action(*this);
}

void GestureRecognizer::resetIfFinished() {
    if (state_ == State::Ended || state_ == State::Failed || state_ == State::Cancelled) {
        base::RunLoop::main().cancelAll(timerOwner());
        state_ = State::Possible;
        reset();
    }
}

}  // namespace ui
