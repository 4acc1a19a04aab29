#pragma once
// One reward banner: the giver's round avatar and nickname, the gift's line
// and picture, and the combo counter, which appears 0.8 s after the banner
// gets its gift. When the counter is done the banner frees its slot, waits
// 0.8 s and fades out to the left over 1.5 s.

#include <memory>
#include <string>

#include "app/live/KLRewardAnmationView.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class KLRewardMessageViewDelegate {
public:
    virtual ~KLRewardMessageViewDelegate() = default;
    // A pulse ended or the banner finished: the slots may change.
    virtual void rewardAnmationStick() = 0;
};

class KLRewardMessageView : public ui::View, public KLRewardAnmationViewDelegate {
public:
    static constexpr double kWidth = 216;
    static constexpr double kHeight = 48;
    static constexpr double kCounterDelay = 0.8;
    static constexpr double kLeaveDelay = 0.8;
    static constexpr double kLeaveSeconds = 1.5;

    void initWithFrame(const gfx::Rect& frame) override;

    // Shows the record and starts.
    void setRewardMessageViewEnity(const GiftModelPtr& gift);
    // Lets the running counter climb to `value`.
    void changeMaxCount(int value);
    static std::string returnImgNameWithHxGiftName(const std::string& token);
    // Made from the record when first asked for.
    const std::shared_ptr<KLRewardAnmationView>& rewardAnmationView();

    void rewardAnmationViewFinish(KLRewardAnmationView& view) override;
    void rewardAnmationStick() override;

    GiftModelPtr gm;
    bool isWorking = false;
    std::weak_ptr<KLRewardMessageViewDelegate> deleagte;
    std::shared_ptr<ui::ImageView> backGroundImgView;
    std::shared_ptr<ui::ImageView> iconImageView;
    std::shared_ptr<ui::Label> userNameLabel;
    std::shared_ptr<ui::Label> sendGiftLabel;
    std::shared_ptr<ui::ImageView> giftImageView;

private:
    void showCounter();
    void leave();

    std::shared_ptr<KLRewardAnmationView> rewardAnmationView_;
};
