/*
 * Builds the labels and buttons of a refund request's footer once, then lets each bind decide by
 * list type which of them show. The bound request is kept in rm, and a tap hands it to the block
 * bound for that button. initWithFrame must run before the first bind, which uses the views it
 * makes.
 */
#include "app/orders/QivRefundFooterView.hpp"

#include "app/model/RefundReturnModel.hpp"
#include "app/orders/OrderFooterButtons.hpp"

void QivRefundFooterView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::clear());
    addSubview(order_footer::makePanel(frame.width()));
    // The columns split 30 left of the middle: at a width of 320, half is 148, the amount runs
    // from 12 to 130 and the state from 130 to 308.
    const double half = (frame.width() - 24) / 2;
    refundMoneyLabel = order_footer::makeInfoLabel();
    refundMoneyLabel->setFrame({12, 8, half - 30, 20});
    refundMoneyLabel->setTextColor(gfx::Color::fromRGB(77, 77, 77));
    doneStateLabel = order_footer::makeInfoLabel();
    // Wide enough for a courier's name and waybill the buyer typed.
    doneStateLabel->setFrame({12 + half - 30, 8, half + 30, 20});
    doneStateLabel->setTextAlignment(gfx::TextAlignment::Right);
    addSubview(refundMoneyLabel);
    addSubview(doneStateLabel);
    disAgreeBtn = order_footer::makeButton("拒绝", false);
    agreeBtn = order_footer::makeButton("同意", true);
    firmReviceBtn = order_footer::makeButton("确认收货", true);
    auto self = weakSelf<QivRefundFooterView>();
    // Request and block are both looked up at the tap, so either may be bound after the buttons
    // are made; without a request the tap does nothing.
    disAgreeBtn->addAction(base::bind(self, [](QivRefundFooterView& f) { if (f.rm) f.disAgreeBtnClick(f.rm); }),
                           ui::ControlEvents::TouchUpInside);
    agreeBtn->addAction(base::bind(self, &QivRefundFooterView::agreeBtnClick),
                        ui::ControlEvents::TouchUpInside);
    firmReviceBtn->addAction(base::bind(self, [](QivRefundFooterView& f) { if (f.rm) f.firmReviceBtnClick(f.rm); }),
                             ui::ControlEvents::TouchUpInside);
    for (const auto& button : {disAgreeBtn, agreeBtn, firmReviceBtn}) addSubview(button);
}

void QivRefundFooterView::bindRefundModelWithRm(const RefundReturnModelPtr& refund, int type) {
    rm = refund;
    // Goods coming back are received only once the buyer has sent them: until
    // then the row says it waits; after, it shows the waybill they went by.
    const bool goodsSent = refund && refund->goods_state >= 2;
    // Another type keeps the visibility set before.
    if (type >= 1 && type <= 3) {
        disAgreeBtn->setHidden(type != 1);
        agreeBtn->setHidden(type != 1);
        firmReviceBtn->setHidden(type != 2 || !goodsSent);
        doneStateLabel->setHidden(type == 1);
    }
    order_footer::packButtons({disAgreeBtn, agreeBtn, firmReviceBtn}, bounds().width(), 44);
    if (!refund) return;
    refundMoneyLabel->setText("退款金额:￥" + refund->refund_amount.yuanText());
    if (type == 2) {
        doneStateLabel->setText(goodsSent ? "退货运单:" + refund->invoice_no : "等待买家寄回");
    } else {
        // This matters for list 3, as list 1 hides the label; a seller_state other than 2 or 3
        // leaves it blank.
        doneStateLabel->setText(refund->seller_state == 2 ? "[已退款]" : refund->seller_state == 3 ? "[已拒绝]" : "");
    }
}

void QivRefundFooterView::agreeBtnClick() {
    if (rm) agreenBtnClick(rm);
}
