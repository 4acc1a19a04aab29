// View's block and begin/commit animations. Nothing is interpolated: model
// values take their final values at once and only the completion waits.

#include "platform/ui/View.hpp"
#include "platform/ui/detail/AnimationTransaction.hpp"

namespace ui {

void View::animate(double duration, const Changes& changes) { animate(duration, 0, 0, changes, nullptr); }

void View::animate(double duration, const Changes& changes, Completion completion) {
    animate(duration, 0, 0, changes, std::move(completion));
}

// The transaction is opened before the changes run, so a setter such as setAnimationDuration
// called inside them alters this transaction. Empty changes still reach the commit, which keeps
// begin and commit paired.
void View::animate(double duration, double delay, AnimationOptions options, const Changes& changes,
                   Completion completion) {
    detail::AnimationTransaction transaction;
    transaction.duration = duration;
    transaction.delay = delay;
    transaction.options = options;
    transaction.completion = std::move(completion);
    detail::beginAnimationTransaction(std::move(transaction));
    if (changes) changes();
    detail::commitAnimationTransaction();
}

void View::beginAnimations(const std::string& name) {
    detail::AnimationTransaction transaction;
    transaction.name = name;
    detail::beginAnimationTransaction(std::move(transaction));
}

void View::setAnimationDuration(double seconds) {
    // With no transaction open the setting is silently dropped, as in the other setters here.
    if (auto* t = detail::currentAnimationTransaction()) t->duration = seconds;
}

void View::setAnimationDelay(double seconds) {
    if (auto* t = detail::currentAnimationTransaction()) t->delay = seconds;
}

void View::setAnimationCurve(AnimationCurve curve) {
    if (auto* t = detail::currentAnimationTransaction()) {
        // The curve sits in bits 16 to 19, so the old one is cleared first and the other flags
        // survive. A curve of value 2 becomes 0x20000.
        t->options = (t->options & ~(0xFu << 16)) | (static_cast<AnimationOptions>(curve) << 16);
    }
}

void View::setAnimationDidStop(base::Callback<void()> didStop) {
    auto* t = detail::currentAnimationTransaction();
    if (!t || !didStop) return;
    // Replaces any completion set earlier and drops its bool argument; an empty didStop leaves the
    // earlier one in place.
    t->completion = [didStop = std::move(didStop)](bool) { didStop(); };
}

void View::commitAnimations() { detail::commitAnimationTransaction(); }

}  // namespace ui
