#pragma once
// A banner's counter: the count pulses once (grows to twice its size over
// 0.5 s) for every step it climbs, from where the banner starts to its count.

#include <memory>

#include "app/live/KLNumberView.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/View.hpp"

class KLRewardAnmationView;

class KLRewardAnmationViewDelegate {
public:
    virtual ~KLRewardAnmationViewDelegate() = default;
    // The counter has reached its count and stopped.
    virtual void rewardAnmationViewFinish(KLRewardAnmationView& view) = 0;
    // A pulse ended: the count may be raised now.
    virtual void rewardAnmationStick() = 0;
};

class KLRewardAnmationView : public ui::View, public ui::AnimationDelegate {
public:
    static constexpr double kPulseSeconds = 0.5;

    using ui::View::initWithFrame;
    // Counts from the record's gift_lianfa_start up to its gift_lianfa.
    void initWithFrame(const gfx::Rect& frame, const GiftModel& gm);
    void setCount(int value);
    void startAnmation();
    void animationDidStop(ui::Animation& animation, bool finished) override;

    const std::shared_ptr<KLNumberView>& numberView();

    int currentValue = 0;
    int count = 0;
    std::weak_ptr<KLRewardAnmationViewDelegate> deleagte;

private:
    std::shared_ptr<KLNumberView> numberView_;
};
