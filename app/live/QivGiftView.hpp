#pragma once
// The gift panel at the bottom of a live room: the grid of gifts, the send
// button, the combo button with its three-second countdown, and the balance
// line that leads to recharging. It only reports the viewer's choices; the
// room charges the gifts and tells it the new balance.

#include <memory>
#include <vector>

#include "app/live/QivPureGiftView.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class QivGiftView : public ui::View {
public:
    static constexpr gfx::Color kAccentColor = gfx::Color::fromRGB(94, 185, 192);
    static constexpr double kHeight = 235;
    // The combo window in ticks of 0.1 s.
    static constexpr int kComboTicks = 30;
    static constexpr double kTickSeconds = 0.1;

    // The panel as its nib lays it out, `width` wide.
    static std::shared_ptr<QivGiftView> loadFromNib(double width);

    void bindSendBtnBlock(base::Callback<void(const GiftModelPtr&)> send,
                                                             base::Callback<void(const GiftModelPtr&)> lian,
                                                             base::Callback<void()> recharge);
    void confCurDorloCountWithInt(int count);
    static GiftModelPtr createGiftModelWithName(const std::string& name, const std::string& hxName,
                                                const std::string& image, int lianfa, int coin);

    void sendBtnClick();
    void lianBtnClick();
    void rechargeBtnClick();
    // A gift was refused: the combo ends at once and the send button returns.
    void stopCombo();
    void willMoveToSuperview(const std::shared_ptr<ui::View>& superview) override;

    std::shared_ptr<QivPureGiftView> giftView;
    std::shared_ptr<ui::Button> sendBtn;
    std::shared_ptr<ui::View> lianView;
    std::shared_ptr<ui::Button> lianBtn;
    std::shared_ptr<ui::Label> lianLabel;
    std::shared_ptr<ui::Label> dorloCountLabel;
    std::shared_ptr<ui::Button> rechargeBtn;
    std::shared_ptr<ui::ImageView> dorloImgV;
    std::shared_ptr<ui::ImageView> rightArrowImgV;
    std::vector<GiftModelPtr> dataArr;
    GiftModelPtr giftM;
    base::Timer countDownTimer;
    int secondsCountDown = 0;
    base::Callback<void(const GiftModelPtr&)> sendB;
    base::Callback<void(const GiftModelPtr&)> lianB;
    base::Callback<void()> rechargeB;

private:
    void selectGift(const GiftModelPtr& gift);
    void tick();
    void showSendButton();
};
