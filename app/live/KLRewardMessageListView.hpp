#pragma once
// The reward banners of a live room: two slots, one above the other, and a
// queue of gifts waiting for one. The gifts of one combo (one lianfa_hash)
// merge into one banner whose counter climbs; a combo that is showing takes
// its later gifts into its running counter.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/live/KLRewardMessageView.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/ui/View.hpp"

class KLRewardMessageListView : public ui::View, public KLRewardMessageViewDelegate {
public:
    static constexpr double kSlideSeconds = 0.5;
    static constexpr double kLowerSlotY = 52;

    // Safe from any thread: the gift joins the queue on the main thread.
    void insertRewardData(const GiftModelPtr& gift);

    // Fills a free slot with the next waiting combo, or feeds a busy slot's
    // combo its waiting gifts; the upper slot first.
    void updateWidgetDatas();
    // The combo of the oldest waiting gift whose combo is not showing.
    std::optional<std::string> getLianfaHashForAvilabeShowGift() const;
    // Takes a combo's gifts out of the queue: the one with the highest count
    // (the oldest of equals), starting at the lowest count; null when none waits.
    GiftModelPtr extractGiftWithHash(const std::string& hash);
    static bool stringInArray(const std::string& text, const std::vector<std::string>& array);
    std::shared_ptr<KLRewardMessageView> CreateTopRewardMessageView();
    std::shared_ptr<KLRewardMessageView> CreateCenterRewardMessageView();
    void startView1WithGm(const GiftModelPtr& gift);
    void startView2WithGm(const GiftModelPtr& gift);

    void rewardAnmationStick() override;

    std::shared_ptr<KLRewardMessageView> topRewardMessageView;
    std::shared_ptr<KLRewardMessageView> centerRewardMessageView;
    std::vector<GiftModelPtr> waitShowArray;

private:
    std::shared_ptr<KLRewardMessageView> makeBanner(double y);
    void startBanner(const std::shared_ptr<KLRewardMessageView>& banner, const GiftModelPtr& gift);
    void updateSlot(std::shared_ptr<KLRewardMessageView>& slot, bool upper);
};
