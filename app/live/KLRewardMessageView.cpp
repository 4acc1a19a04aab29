/*
 * Shows one gift and sees it through its stay on screen. setRewardMessageViewEnity fills in the
 * record and sets a timer for the counter; the counter's end frees the slot and sets a second
 * timer for leave, which fades the banner and removes it. Pulse ends are passed up to the list,
 * which may answer by raising the count through changeMaxCount. isWorking tells the list whether
 * the slot is taken.
 */
#include "app/live/KLRewardMessageView.hpp"

#include "app/model/GiftCatalogue.hpp"
#include "app/model/GiftModel.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/Layer.hpp"

namespace {

constexpr gfx::Rect kCounterFrame{180, 12, 36, 18};
constexpr gfx::Color kLineColor = gfx::Color::fromRGB(255, 154, 0);

}  // namespace

void KLRewardMessageView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    backGroundImgView = ui::makeView<ui::ImageView>({25, 8, 160, 40});
    backGroundImgView->setImage(gfx::Image::named("liwu_donghua_bg"));
    backGroundImgView->setBackgroundColor(gfx::Color::clear());
    addSubview(backGroundImgView);

    iconImageView = ui::makeView<ui::ImageView>({5, 8, 40, 40});
    // Half of the 40-point side, which makes the picture a circle once it is clipped to its
    // bounds.
    iconImageView->layer()->setCornerRadius(20);
    iconImageView->setClipsToBounds(true);
    addSubview(iconImageView);

    userNameLabel = ui::makeView<ui::Label>({52, 14, 90, 14});
    userNameLabel->setFont(gfx::Font::system(10));
    userNameLabel->setTextColor(gfx::Color::white());
    userNameLabel->setAlpha(0.6);
    addSubview(userNameLabel);

    sendGiftLabel = ui::makeView<ui::Label>({52, 28, 100, 16});
    sendGiftLabel->setFont(gfx::Font::system(12));
    sendGiftLabel->setTextColor(kLineColor);
    addSubview(sendGiftLabel);

    // The left edge is 5 + 40 + 100 = 145, so the picture ends at 195, beneath the left part of
    // the counter that starts at 180.
    giftImageView = ui::makeView<ui::ImageView>({iconImageView->frame().maxX() + 100, 5, 50, 38});
    giftImageView->setContentMode(gfx::ContentMode::AspectFit);
    addSubview(giftImageView);
}

std::string KLRewardMessageView::returnImgNameWithHxGiftName(const std::string& token) {
    return GiftCatalogue::imageNameForToken(token);
}

const std::shared_ptr<KLRewardAnmationView>& KLRewardMessageView::rewardAnmationView() {
    // Without a record there is nothing to count, so this stays null until
    // setRewardMessageViewEnity has run, and callers check for it.
    if (!rewardAnmationView_ && gm) {
        rewardAnmationView_ = std::make_shared<KLRewardAnmationView>();
        rewardAnmationView_->initWithFrame(kCounterFrame, *gm);
        rewardAnmationView_->deleagte = weakSelf<KLRewardAnmationViewDelegate>();
    }
    return rewardAnmationView_;
}

void KLRewardMessageView::setRewardMessageViewEnity(const GiftModelPtr& gift) {
    if (!gift) return;
    // Set now rather than when the counter appears, or the list would take the slot for free
    // during the delay.
    isWorking = true;
    gm = gift;
    // Clears the old picture first, so a gift without an avatar, or one still loading, does not
    // show the previous giver.
    iconImageView->setImage(nullptr);
    if (!gift->member_avatar.empty()) ui::setImageWithURL(iconImageView, gift->member_avatar, nullptr);
    userNameLabel->setText(gift->member_nick);
    sendGiftLabel->setText(gift->gift_name);
    giftImageView->setImage(gfx::Image::named(returnImgNameWithHxGiftName(gift->gift_HXname)));
    base::RunLoop::main().postAfter(
        kCounterDelay, base::bind(weakSelf<KLRewardMessageView>(), &KLRewardMessageView::showCounter),
        weakSelf<KLRewardMessageView>());
}

void KLRewardMessageView::showCounter() {
    const auto& counter = rewardAnmationView();
    if (!counter) return;
    // Added here and not in rewardAnmationView, because changeMaxCount may create the counter
    // during the delay, when it must not show yet.
    addSubview(counter);
    counter->startAnmation();
}

void KLRewardMessageView::changeMaxCount(int value) {
    const auto& counter = rewardAnmationView();
    // The count can only rise: a counter heading for 5 ignores 3 and 5 but accepts 8.
    if (!counter || counter->count >= value) return;
    counter->setCount(value);
    setAlpha(1);
    gfx::Rect f = frame();
    f.origin.x = 0;
    setFrame(f);
}

void KLRewardMessageView::rewardAnmationViewFinish(KLRewardAnmationView&) {
    // Cleared before the delegate is told, because that call makes the list look for free slots
    // straight away. A new banner may then slide in while this one is still waiting to leave.
    isWorking = false;
    if (auto d = deleagte.lock()) d->rewardAnmationStick();
    base::RunLoop::main().postAfter(kLeaveDelay,
                                    base::bind(weakSelf<KLRewardMessageView>(), &KLRewardMessageView::leave),
                                    weakSelf<KLRewardMessageView>());
}

void KLRewardMessageView::leave() {
    auto self = sharedSelf<KLRewardMessageView>();
    ui::View::animate(
        kLeaveSeconds,
        [self] {
            self->setAlpha(0);
            gfx::Rect f = self->frame();
            f.origin.x = -kWidth;
            self->setFrame(f);
        },
        base::bind(weakSelf<KLRewardMessageView>(), [](KLRewardMessageView& banner, bool) {
            // Removal waits for the end of the fade. The list may have given the slot to another
            // banner by now, so the superview can be the last to hold this one.
            banner.removeFromSuperview();
        }));
}

void KLRewardMessageView::rewardAnmationStick() {
    if (auto d = deleagte.lock()) d->rewardAnmationStick();
}
