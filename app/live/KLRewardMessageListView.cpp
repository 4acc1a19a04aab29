/*
 * Queues incoming gifts and shares them out between two banner slots. Each arrival, each finished
 * pulse and each finished banner leads to updateWidgetDatas, which looks at both slots again. A
 * busy slot takes the waiting gifts of its own combo; a free one gets a new banner for a combo
 * that is not showing. The queue and the slots are worked on in the main run loop, so they have no
 * lock.
 */
#include "app/live/KLRewardMessageListView.hpp"

#include <algorithm>

#include "app/model/GiftModel.hpp"
#include "platform/base/RunLoop.hpp"

void KLRewardMessageListView::insertRewardData(const GiftModelPtr& gift) {
    // Null gifts are dropped here because the queue's readers use each entry without a check.
    if (!gift) return;
    auto self = weakSelf<KLRewardMessageListView>();
    base::RunLoop::main().post(base::bind(self,
                                          [gift](KLRewardMessageListView& list) {
                                              list.waitShowArray.push_back(gift);
                                              list.updateWidgetDatas();
                                          }),
                               self);
}

void KLRewardMessageListView::updateWidgetDatas() {
    // The order matters: a banner started in the upper slot is marked working before this returns,
    // so the lower slot sees its combo as busy and does not show it twice.
    updateSlot(topRewardMessageView, true);
    updateSlot(centerRewardMessageView, false);
}

void KLRewardMessageListView::updateSlot(std::shared_ptr<KLRewardMessageView>& slot, bool upper) {
    if (slot && slot->isWorking && slot->gm) {
        // Just the highest count is passed on; the banner keeps its own record and its climb goes
        // on from where it is.
        if (auto merged = extractGiftWithHash(slot->gm->lianfa_hash)) slot->changeMaxCount(merged->gift_lianfa);
        return;
    }
    auto hash = getLianfaHashForAvilabeShowGift();
    if (!hash) return;
    auto merged = extractGiftWithHash(*hash);
    if (upper) {
        startView1WithGm(merged);
    } else {
        startView2WithGm(merged);
    }
}

std::optional<std::string> KLRewardMessageListView::getLianfaHashForAvilabeShowGift() const {
    std::vector<std::string> busy;
    for (const auto& banner : {topRewardMessageView, centerRewardMessageView}) {
        if (banner && banner->isWorking && banner->gm) busy.push_back(banner->gm->lianfa_hash);
    }
    for (const auto& gift : waitShowArray) {
        if (!stringInArray(gift->lianfa_hash, busy)) return gift->lianfa_hash;
    }
    return std::nullopt;
}

GiftModelPtr KLRewardMessageListView::extractGiftWithHash(const std::string& hash) {
    GiftModelPtr merged;
    int lowest = 0;
    // The partition is stable, so the gifts left behind keep their order of arrival, on which the
    // choice of the next combo rests. Those taken out move to the end and are erased together.
    auto taken = std::stable_partition(waitShowArray.begin(), waitShowArray.end(),
                                       [&](const GiftModelPtr& gift) { return gift->lianfa_hash != hash; });
    for (auto it = taken; it != waitShowArray.end(); ++it) {
        const auto& gift = *it;
        if (!merged || gift->gift_lianfa > merged->gift_lianfa) merged = gift;
        // The first gift sets the minimum, since the initial 0 would beat any positive count.
        // Gifts of 3, 2 and 5 give the record with 5 and a start of 2, so the banner counts from 2
        // to 5.
        lowest = it == taken ? gift->gift_lianfa : std::min(lowest, gift->gift_lianfa);
    }
    waitShowArray.erase(taken, waitShowArray.end());
    // Written into the queued record itself, from which the counter later reads its start.
    if (merged) merged->gift_lianfa_start = lowest;
    return merged;
}

bool KLRewardMessageListView::stringInArray(const std::string& text, const std::vector<std::string>& array) {
    return std::find(array.begin(), array.end(), text) != array.end();
}

std::shared_ptr<KLRewardMessageView> KLRewardMessageListView::makeBanner(double y) {
    // Starts one banner width left of the slot, at x = -216, so that startBanner can slide it in
    // to 0.
    auto banner = ui::makeView<KLRewardMessageView>(
        {-KLRewardMessageView::kWidth, y, KLRewardMessageView::kWidth, KLRewardMessageView::kHeight});
    banner->deleagte = weakSelf<KLRewardMessageViewDelegate>();
    addSubview(banner);
    return banner;
}

std::shared_ptr<KLRewardMessageView> KLRewardMessageListView::CreateTopRewardMessageView() {
    // The slot's previous banner leaves on its own.
    topRewardMessageView = makeBanner(0);
    return topRewardMessageView;
}

std::shared_ptr<KLRewardMessageView> KLRewardMessageListView::CreateCenterRewardMessageView() {
    // The upper banner covers 0 to 48, so a y of 52 leaves a gap of 4 between them.
    centerRewardMessageView = makeBanner(kLowerSlotY);
    return centerRewardMessageView;
}

void KLRewardMessageListView::startBanner(const std::shared_ptr<KLRewardMessageView>& banner,
                                          const GiftModelPtr& gift) {
    ui::View::animate(kSlideSeconds, [banner] {
        gfx::Rect f = banner->frame();
        f.origin.x = 0;
        banner->setFrame(f);
    });
    // Marks the banner as working at once, without waiting for the slide. The slide takes 0.5 s
    // and the counter comes after 0.8 s, so the banner is at rest by then.
    banner->setRewardMessageViewEnity(gift);
}

void KLRewardMessageListView::startView1WithGm(const GiftModelPtr& gift) {
    startBanner(CreateTopRewardMessageView(), gift);
}

void KLRewardMessageListView::startView2WithGm(const GiftModelPtr& gift) {
    startBanner(CreateCenterRewardMessageView(), gift);
}

void KLRewardMessageListView::rewardAnmationStick() { updateWidgetDatas(); }
