/*
 * Lays out the gift panel and turns its taps into three callbacks: send, combo and recharge.
 * Picking a gift enables the send button; sending swaps it for the combo button and starts a
 * repeating timer that counts secondsCountDown down to zero, when the send button returns. Each
 * combo tap reports the same gift again and refills the count. One timer at most serves both
 * buttons, and the gift they report is the one last picked in the grid.
 */
#include "app/live/QivGiftView.hpp"

#include <string>

#include "app/model/DataStore.hpp"
#include "app/model/GiftCatalogue.hpp"
#include "app/model/GiftModel.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/Date.hpp"
#include "platform/gfx/AttributedText.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Layer.hpp"

namespace {

constexpr gfx::Color kSheetColor = gfx::Color::fromRGB(20, 20, 24, 0.85);
constexpr gfx::Color kIdleColor = gfx::Color::fromRGB(200, 200, 200);
constexpr double kBalanceY = 195;
constexpr double kBalanceHeight = 40;
// The box the balance text is measured in, not the frame of its label.
constexpr gfx::Size kBalanceRoom{200, 30};

}  // namespace

// Builds the panel and its fixed positions. The button actions hold the panel weakly, since the
// panel owns the buttons and a strong reference would form a cycle.
std::shared_ptr<QivGiftView> QivGiftView::loadFromNib(double width) {
    auto panel = ui::makeView<QivGiftView>({0, 0, width, kHeight});
    panel->setBackgroundColor(kSheetColor);
    panel->giftView = ui::makeView<QivPureGiftView>({0, 0, width, QivPureGiftView::kHeight});
    panel->addSubview(panel->giftView);

    // Leaves 8 at the right edge: on a width of 375 the button runs from 297 to 367. The combo
    // area, 257 to 367, ends at the same place, so the swap does not shift the edge.
    const gfx::Rect buttonFrame{width - 78, 199, 70, 30};
    panel->sendBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    panel->sendBtn->setFrame(buttonFrame);
    panel->sendBtn->setTitle(std::string("发送"), ui::ControlState::Normal);
    panel->sendBtn->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    panel->sendBtn->titleLabel()->setFont(gfx::Font::system(15));
    panel->sendBtn->layer()->setCornerRadius(4);
    panel->sendBtn->setClipsToBounds(true);
    panel->sendBtn->addAction(base::bind(std::weak_ptr<QivGiftView>(panel), &QivGiftView::sendBtnClick),
                              ui::ControlEvents::TouchUpInside);
    panel->addSubview(panel->sendBtn);

    // The combo area: a round button, with the countdown beside it.
    panel->lianView = ui::makeView<ui::View>({width - 118, 196, 110, 36});
    panel->lianBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Takes the right 70 of the 110 wide area; the countdown has the first 36, with 4 between
    // them. The corner radius of 18 is half the height, which rounds the ends fully.
    panel->lianBtn->setFrame({40, 0, 70, 36});
    panel->lianBtn->setBackgroundColor(kAccentColor);
    panel->lianBtn->layer()->setCornerRadius(18);
    panel->lianBtn->setTitle(std::string("连发"), ui::ControlState::Normal);
    panel->lianBtn->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    panel->lianBtn->titleLabel()->setFont(gfx::Font::boldSystem(15));
    panel->lianBtn->addAction(base::bind(std::weak_ptr<QivGiftView>(panel), &QivGiftView::lianBtnClick),
                              ui::ControlEvents::TouchUpInside);
    panel->lianView->addSubview(panel->lianBtn);
    panel->lianLabel = ui::makeView<ui::Label>({0, 0, 36, 36});
    panel->lianLabel->setFont(gfx::Font::boldSystem(17));
    panel->lianLabel->setTextColor(kAccentColor);
    panel->lianLabel->setTextAlignment(gfx::TextAlignment::Center);
    panel->lianView->addSubview(panel->lianLabel);
    panel->addSubview(panel->lianView);

    panel->dorloCountLabel = ui::makeView<ui::Label>({8, kBalanceY, 100, kBalanceHeight});
    panel->addSubview(panel->dorloCountLabel);
    // Both icons get only a size here; confCurDorloCountWithInt places them behind the text once
    // its width is known.
    panel->dorloImgV = ui::makeView<ui::ImageView>({0, 0, 16, 16});
    panel->dorloImgV->setImage(gfx::Image::named("reCharge_dorlo_One.png"));
    panel->addSubview(panel->dorloImgV);
    panel->rightArrowImgV = ui::makeView<ui::ImageView>({0, 0, 8, 14});
    panel->rightArrowImgV->setImage(gfx::Image::named("liwu_arrow"));
    panel->addSubview(panel->rightArrowImgV);
    // The whole balance line answers a tap.
    panel->rechargeBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    panel->rechargeBtn->setFrame({0, kBalanceY, 200, kBalanceHeight});
    panel->rechargeBtn->addAction(base::bind(std::weak_ptr<QivGiftView>(panel), &QivGiftView::rechargeBtnClick),
                                  ui::ControlEvents::TouchUpInside);
    // Added after the label and the icons, so it lies above them and receives their taps.
    panel->addSubview(panel->rechargeBtn);
    return panel;
}

// The row only borrows the characters of the string arguments, so it is valid no longer than this
// call.
GiftModelPtr QivGiftView::createGiftModelWithName(const std::string& name, const std::string& hxName,
                                                  const std::string& image, int lianfa, int coin) {
    GiftCatalogue::Row row{"", name.c_str(), hxName.c_str(), image.c_str(), coin};
    return GiftCatalogue::record(row, lianfa);
}

void QivGiftView::bindSendBtnBlock(base::Callback<void(const GiftModelPtr&)> send,
                                                                      base::Callback<void(const GiftModelPtr&)> lian,
                                                                      base::Callback<void()> recharge) {
    sendB = std::move(send);
    lianB = std::move(lian);
    rechargeB = std::move(recharge);
}

// Puts the panel back to its starting state whenever its superview changes: new gift records, so
// no earlier selection mark survives, no chosen gift, and an idle send button that takes no taps
// until selectGift enables it.
void QivGiftView::willMoveToSuperview(const std::shared_ptr<ui::View>&) {
    dataArr.clear();
    for (const auto& row : GiftCatalogue::rows()) {
        dataArr.push_back(createGiftModelWithName(row.gift_name, row.gift_HXname, row.gift_image, 1, row.gift_per_coin));
    }
    giftM = nullptr;
    lianView->setHidden(true);
    sendBtn->setHidden(false);
    sendBtn->setUserInteractionEnabled(false);
    sendBtn->setBackgroundColor(kIdleColor);
    // The grid is handed the list, so the list has to be filled first.
    giftView->bindClassesDatasWithBlock(base::bind(weakSelf<QivGiftView>(), &QivGiftView::selectGift), dataArr);
    auto me = DataStore::getCurMember();
    confCurDorloCountWithInt(me ? me->member_ava_dorlo : 0);
}

// Only a gift whose gift_selected is 2 enables sending. A null gift or another value is still
// stored in giftM, but the send button goes grey and ignores taps.
void QivGiftView::selectGift(const GiftModelPtr& gift) {
    giftM = gift;
    const bool selected = gift && gift->gift_selected == 2;
    sendBtn->setUserInteractionEnabled(selected);
    if (selected) {
        sendBtn->setAlpha(1.0);
        sendBtn->setBackgroundColor(kAccentColor);
    } else {
        sendBtn->setBackgroundColor(kIdleColor);
    }
    // A countdown still running goes on unseen until it ends.
    showSendButton();
}

void QivGiftView::showSendButton() {
    lianView->setHidden(true);
    sendBtn->setHidden(false);
}

// The callback comes last: if it leads straight to stopCombo, the combo is already set up and can
// be ended, instead of being started after the refusal.
void QivGiftView::sendBtnClick() {
    lianLabel->setText(std::to_string(kComboTicks));
    lianView->setHidden(false);
    sendBtn->setHidden(true);
    secondsCountDown = kComboTicks;
    // A timer left running from an earlier send is reused with the count refilled; a second one
    // beside it would make the count fall twice as fast.
    if (!countDownTimer.isValid()) {
        countDownTimer = base::Timer::scheduled(kTickSeconds, true, base::bind(weakSelf<QivGiftView>(), &QivGiftView::tick));
    }
    if (sendB) sendB(giftM);
}

// Reports the gift again and gives the member a full window for the next tap.
void QivGiftView::lianBtnClick() {
    if (lianB) lianB(giftM);
    secondsCountDown = kComboTicks;
    if (!countDownTimer.isValid()) {
        countDownTimer = base::Timer::scheduled(kTickSeconds, true, base::bind(weakSelf<QivGiftView>(), &QivGiftView::tick));
        return;
    }
    // Fires on the next pass, so 29 shows right after the tap and the window is whole again.
    countDownTimer.pause();
    countDownTimer.setFireDate(base::Date::distantPast());
}

// With 30 ticks of 0.1 s, an untouched count goes from 30 to 0 in 3 seconds. The 0 is not seen,
// because stopCombo hides the label in the same pass.
void QivGiftView::tick() {
    --secondsCountDown;
    lianLabel->setText(std::to_string(secondsCountDown));
    if (secondsCountDown > 0) return;
    stopCombo();
}

void QivGiftView::stopCombo() {
    countDownTimer.invalidate();
    // With the handle emptied, the next send schedules a new timer instead of relying on this one.
    countDownTimer = {};
    secondsCountDown = 0;
    showSendButton();
}

void QivGiftView::rechargeBtnClick() {
    if (rechargeB) rechargeB();
}

// For 120 the line reads "充值：120 ". White is laid over the whole line first, then the accent over
// characters 0 to 2, the prefix; the other order would paint the prefix white again.
void QivGiftView::confCurDorloCountWithInt(int count) {
    const std::string prefix = "充值：";
    gfx::AttributedText line(prefix + std::to_string(count) + " ");
    line.setFont(gfx::Font::system(17), {0, line.length()});
    line.setColor(gfx::Color::white(), {0, line.length()});
    line.setColor(kAccentColor, {0, 3});
    gfx::ParagraphStyle style;
    style.lineBreakMode = gfx::LineBreakMode::WordWrap;
    line.setParagraphStyle(style);
    dorloCountLabel->setAttributedText(line);
    // The icons follow the measured text. A width of 90 puts the label at 8 to 98, the 16 wide
    // coin at 100 to 116 and the 8 wide arrow at 126 to 134.
    const double width = gfx::boundingRect(line, kBalanceRoom).size.width;
    dorloCountLabel->setFrame({8, kBalanceY, width, kBalanceHeight});
    dorloImgV->setCenter({width + 18, 214});
    rightArrowImgV->setCenter({width + 40, 215});
}
