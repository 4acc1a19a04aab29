/*
 * Builds the footer's views once, then refills them for each order bound. Binding keeps the order
 * in curOm, because the tap handler gets no argument and needs it to pass the order to the block.
 */
#include "app/orders/QivOrderManagerFooterView.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/OrderModel.hpp"
#include "app/orders/OrderFooterButtons.hpp"

void QivOrderManagerFooterView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::clear());
    addSubview(order_footer::makePanel(frame.width()));
    buyTimeLabel = order_footer::makeInfoLabel();
    buyTimeLabel->setFrame({12, 8, frame.width() - 24, 20});
    addSubview(buyTimeLabel);
    sendGoodsBtn = order_footer::makeButton("发货", true);
    sendGoodsBtn->addAction(base::bind(sharedSelf<QivOrderManagerFooterView>(),
                                       &QivOrderManagerFooterView::sendGoodsBtnClicked),
                            ui::ControlEvents::TouchUpInside);
    sendGoodsBtn->setHidden(true);
    addSubview(sendGoodsBtn);
}

void QivOrderManagerFooterView::bindOrderModelWithOm(const OrderModelPtr& om, int state) {
    curOm = om;
    buyTimeLabel->setText("下单时间:" + (om ? DVUtils::getTimeWithTimeStmpText(om->add_time) : std::string()));
    // Of the tab states 10, 20, 30 and 40 only 20 falls in this range. The flag is set before the
    // packing below, which is given the button.
    sendGoodsBtn->setHidden(!(state >= 20 && state < 30));
    order_footer::packButtons({sendGoodsBtn}, bounds().width(), 44);
}

void QivOrderManagerFooterView::sendGoodsBtnClicked() {
    // Without a bound order a tap does nothing.
    if (curOm) sendGoodsBtnClick(curOm);
}
