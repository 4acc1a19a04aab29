/*
 * Drives the count by a chain of pulses: the end of one raises the value and starts the next,
 * until the value meets the count. The value is held here and in the number view, and both must
 * step together.
 */
#include "app/live/KLRewardAnmationView.hpp"

#include "app/model/GiftModel.hpp"
#include "platform/ui/BasicAnimation.hpp"
#include "platform/ui/Layer.hpp"

namespace {

constexpr const char* kPulseKey = "pulse";

}  // namespace

void KLRewardAnmationView::initWithFrame(const gfx::Rect& frame, const GiftModel& gm) {
    ui::View::initWithFrame(frame);
    currentValue = gm.gift_lianfa_start;
    count = gm.gift_lianfa;
}

const std::shared_ptr<KLNumberView>& KLRewardAnmationView::numberView() {
    if (!numberView_) {
        numberView_ = std::make_shared<KLNumberView>();
        // Takes the count and value as they stand at first use, which is why setCount stores its
        // value before asking for this view.
        numberView_->initWithFrame(bounds(), count, currentValue);
        addSubview(numberView_);
    }
    return numberView_;
}

void KLRewardAnmationView::setCount(int value) {
    count = value;
    numberView()->count = value;
}

void KLRewardAnmationView::startAnmation() {
    auto pulse = ui::BasicAnimation::animationWithKeyPath("transform.scale");
    pulse->setToValue(2.0);
    pulse->setDuration(kPulseSeconds);
    pulse->setDelegate(weakSelf<ui::AnimationDelegate>());
    numberView()->layer()->addAnimation(pulse, kPulseKey);
}

void KLRewardAnmationView::animationDidStop(ui::Animation&, bool finished) {
    // A pulse cut short (the banner went away) counts nothing.
    if (!finished) return;
    numberView()->layer()->removeAllAnimations();
    // Must come before the comparison: the delegate may raise the count in this call. At 3 of 3, a
    // raise to 5 lets the climb go on to 4 instead of finishing.
    if (auto d = deleagte.lock()) d->rewardAnmationStick();
    if (currentValue < count) {
        ++currentValue;
        numberView()->setNumberValue();
        startAnmation();
        return;
    }
    if (auto d = deleagte.lock()) d->rewardAnmationViewFinish(*this);
    currentValue = 1;
}
