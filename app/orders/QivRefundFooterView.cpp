#include "app/orders/QivRefundFooterView.hpp"

#include "app/model/RefundReturnModel.hpp"
#include "app/orders/OrderFooterButtons.hpp"

void QivRefundFooterView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::clear());
    addSubview(order_footer::makePanel(frame.width()));
    const double half = (frame.width() - 24) / 2;
    refundMoneyLabel = order_footer::makeInfoLabel();
    refundMoneyLabel->setFrame({12, 8, half, 20});
    refundMoneyLabel->setTextColor(gfx::Color::fromRGB(77, 77, 77));
    doneStateLabel = order_footer::makeInfoLabel();
    doneStateLabel->setFrame({12 + half, 8, half, 20});
    doneStateLabel->setTextAlignment(gfx::TextAlignment::Right);
    addSubview(refundMoneyLabel);
    addSubview(doneStateLabel);
    disAgreeBtn = order_footer::makeButton("拒绝", false);
    agreeBtn = order_footer::makeButton("同意", true);
    firmReviceBtn = order_footer::makeButton("确认收货", true);
    auto self = weakSelf<QivRefundFooterView>();
    disAgreeBtn->addAction(base::bind(self, [](QivRefundFooterView& f) { if (f.rm) f.disAgreeBtnClick(f.rm); }),
                           ui::ControlEvents::TouchUpInside);
    agreeBtn->addAction(base::bind(self, [](QivRefundFooterView& f) { if (f.rm) f.agreenBtnClick(f.rm); }),
                        ui::ControlEvents::TouchUpInside);
    firmReviceBtn->addAction(base::bind(self, [](QivRefundFooterView& f) { if (f.rm) f.firmReviceBtnClick(f.rm); }),
                             ui::ControlEvents::TouchUpInside);
    for (const auto& button : {disAgreeBtn, agreeBtn, firmReviceBtn}) addSubview(button);
}

void QivRefundFooterView::bindRefundModelWithRm(const RefundReturnModelPtr& refund, int type) {
    rm = refund;
    if (type >= 1 && type <= 3) {
        disAgreeBtn->setHidden(type != 1);
        agreeBtn->setHidden(type != 1);
        firmReviceBtn->setHidden(type != 2);
        doneStateLabel->setHidden(type != 3);
    }
    order_footer::packButtons({disAgreeBtn, agreeBtn, firmReviceBtn}, bounds().width(), 44);
    if (!refund) return;
    refundMoneyLabel->setText("退款金额:￥" + refund->refund_amount.yuanText());
    doneStateLabel->setText(refund->seller_state == 2 ? "[已退款]" : refund->seller_state == 3 ? "[已拒绝]" : "");
}
