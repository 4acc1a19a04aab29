#include "app/orders/QivBuyerRefundFooterView.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/RefundReturnModel.hpp"
#include "app/orders/OrderFooterButtons.hpp"

namespace {

// Which buttons a request's state offers; the first rule that holds decides.
struct RefundFooterRule {
    bool (*holds)(const RefundReturnModel&);
    bool cancel, sendBack, remove;
};

const RefundFooterRule kRefundFooterRules[] = {
    {[](const RefundReturnModel& r) { return r.seller_state == 1; }, true, false, false},
    {[](const RefundReturnModel& r) { return r.seller_state == 2 && r.goods_state == 1 && r.refund_type == 2; }, false,
     true, false},
    {[](const RefundReturnModel& r) { return r.seller_state == 3 && r.refund_state == 3; }, false, false, true},
    {[](const RefundReturnModel& r) {
         return r.seller_state == 2 && r.refund_state == 2 && (r.refund_type == 1 || r.refund_type == 2);
     },
     false, false, false},
    {[](const RefundReturnModel& r) { return r.seller_state == 2 && r.goods_state == 4 && r.refund_type == 2; }, false,
     false, true},
    {[](const RefundReturnModel& r) { return r.refund_state == 3 && r.seller_state == 2; }, false, false, true},
};

}  // namespace

void QivBuyerRefundFooterView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::clear());
    addSubview(order_footer::makePanel(frame.width()));
    const double half = (frame.width() - 24) / 2;
    applyStateLabel = order_footer::makeInfoLabel();
    applyStateLabel->setFrame({12, 8, half, 20});
    doneStateLabel = order_footer::makeInfoLabel();
    doneStateLabel->setFrame({12 + half, 8, half, 20});
    doneStateLabel->setTextAlignment(gfx::TextAlignment::Right);
    refundMoneyLabel = order_footer::makeInfoLabel();
    refundMoneyLabel->setFrame({12, 48, half, 20});
    refundMoneyLabel->setTextColor(gfx::Color::fromRGB(77, 77, 77));
    refundMoneyLabel->setFont(gfx::Font::system(14));
    for (const auto& label : {applyStateLabel, doneStateLabel, refundMoneyLabel}) addSubview(label);
    cancelBtn = order_footer::makeButton("取消退款", false);
    returnGoodsBtn = order_footer::makeButton("寄回商品", true);
    delBtn = order_footer::makeButton("删除", false);
    auto self = sharedSelf<QivBuyerRefundFooterView>();
    for (const auto& button : buttonsInOrder()) {
        button->addTarget(self, &QivBuyerRefundFooterView::refundBtnClick, ui::ControlEvents::TouchUpInside);
        // Shown only when a request's state offers them.
        button->setHidden(true);
        addSubview(button);
    }
}

std::vector<std::shared_ptr<ui::Button>> QivBuyerRefundFooterView::buttonsInOrder() const {
    return {delBtn, cancelBtn, returnGoodsBtn};
}

void QivBuyerRefundFooterView::bindRefundModelWithRm(const RefundReturnModelPtr& refund) {
    rm = refund;
    if (!refund) return;
    for (const auto& rule : kRefundFooterRules) {
        if (!rule.holds(*refund)) continue;
        cancelBtn->setHidden(!rule.cancel);
        returnGoodsBtn->setHidden(!rule.sendBack);
        delBtn->setHidden(!rule.remove);
        break;
    }
    order_footer::packButtons(buttonsInOrder(), bounds().width(), 44);
    applyStateLabel->setText("申请:" + DVUtils::getTimeWithTimeStmpText(refund->add_time));
    doneStateLabel->setText("下单:" + DVUtils::getTimeWithTimeStmpText(refund->order_add_time));
    refundMoneyLabel->setText("金额:￥" + refund->refund_amount.yuanText());
}

int QivBuyerRefundFooterView::actionOfTitle(std::string_view title) {
    if (title == "取消退款") return kCancelRefund;
    if (title == "寄回商品") return kSendBack;
    if (title == "删除") return kDelete;
    return 0;
}

void QivBuyerRefundFooterView::refundBtnClick(ui::Button& button) {
    const int action = actionOfTitle(button.titleForState(ui::ControlState::Normal).value_or(""));
    if (action == 0) return;
    buyerRefundBtnBlock(rm, action);
}

std::vector<std::string> QivBuyerRefundFooterView::shownTitles() const {
    std::vector<std::string> titles;
    for (const auto& button : buttonsInOrder()) {
        if (!button->isHidden()) titles.push_back(button->titleForState(ui::ControlState::Normal).value_or(""));
    }
    return titles;
}
