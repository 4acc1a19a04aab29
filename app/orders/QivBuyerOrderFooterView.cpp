/*
 * Shows the strip under one order and turns a button tap into an action code for the registered
 * block. The eight buttons are made once and start hidden; binding an order picks the ones to show
 * from the tab's state, then has them laid out. A tap runs the other way: the button's title is
 * looked up in a table, and the code found goes out with the order bound last.
 */
#include "app/orders/QivBuyerOrderFooterView.hpp"

#include <algorithm>

#include "app/foundation/DVUtils.hpp"
#include "app/model/OrderModel.hpp"
#include "app/orders/OrderFooterButtons.hpp"

namespace {

struct OrderFooterAction {
    std::string_view title;
    int action;
};

// The titles must equal the button texts set in initWithFrame. A text changed in one place alone
// would look up 0, and orderBtnClick would drop the tap.
constexpr OrderFooterAction kOrderFooterActions[] = {
    {"取消订单", QivBuyerOrderFooterView::kCancelOrder}, {"付款", QivBuyerOrderFooterView::kPay},
    {"退款", QivBuyerOrderFooterView::kRefund},          {"退货", QivBuyerOrderFooterView::kReturnGoods},
    {"查看物流", QivBuyerOrderFooterView::kViewLogistics}, {"确认收货", QivBuyerOrderFooterView::kConfirmReceipt},
    {"评价", QivBuyerOrderFooterView::kEvaluate},         {"删除", QivBuyerOrderFooterView::kDelete},
};

}  // namespace

void QivBuyerOrderFooterView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::clear());
    addSubview(order_footer::makePanel(frame.width()));
    buyTimeLabel = order_footer::makeInfoLabel();
    buyTimeLabel->setFrame({12, 8, frame.width() - 24, 20});
    addSubview(buyTimeLabel);
    cancelOrderBtn = order_footer::makeButton("取消订单", false);
    payMentMoneyBtn = order_footer::makeButton("付款", true);
    refundBtn = order_footer::makeButton("退款", false);
    viewLogisticsBtn = order_footer::makeButton("查看物流", false);
    confirmReciveBtn = order_footer::makeButton("确认收货", true);
    returnGoodsBtn = order_footer::makeButton("退货", false);
    delBtn = order_footer::makeButton("删除", false);
    evaluateBtn = order_footer::makeButton("评价", true);
    auto self = sharedSelf<QivBuyerOrderFooterView>();
    for (const auto& button : buttonsInOrder()) {
        button->addTarget(self, &QivBuyerOrderFooterView::orderBtnClick, ui::ControlEvents::TouchUpInside);
        // Shown only when the tab offers them.
        button->setHidden(true);
        addSubview(button);
    }
}

// The order in which packButtons receives the buttons. They must exist by then, as callers use the
// pointers unchecked.
std::vector<std::shared_ptr<ui::Button>> QivBuyerOrderFooterView::buttonsInOrder() const {
    return {returnGoodsBtn, refundBtn, cancelOrderBtn, delBtn, viewLogisticsBtn, payMentMoneyBtn, confirmReciveBtn,
            evaluateBtn};
}

// Sets both ways, hiding the buttons left out as well as showing those given, so a rebind keeps
// nothing from the earlier state.
void QivBuyerOrderFooterView::show(std::initializer_list<std::shared_ptr<ui::Button>> shown) {
    for (const auto& button : buttonsInOrder()) {
        button->setHidden(std::find(shown.begin(), shown.end(), button) == shown.end());
    }
}

// Chooses by ranges of ten: 25 falls in 20 to 29 and leaves 退款 alone. A state below 10 or from 50
// up matches no branch, so the buttons stay as they were, hidden if nothing was bound before.
void QivBuyerOrderFooterView::bindOrderModelWithOm(const OrderModelPtr& order, int state) {
    om = order;
    if (state >= 10 && state < 20) {
        show({cancelOrderBtn, payMentMoneyBtn});
    } else if (state >= 20 && state < 30) {
        show({refundBtn});
    } else if (state >= 30 && state < 40) {
        show({viewLogisticsBtn, confirmReciveBtn, returnGoodsBtn});
    } else if (state >= 40 && state < 50) {
        // A null order takes the else branch and is offered 评价 too.
        if (order && order->evaluation_state == 1) {
            show({delBtn});
        } else {
            show({delBtn, evaluateBtn});
        }
    }
    // Comes after show, so that the layout works from the new visibility.
    order_footer::packButtons(buttonsInOrder(), bounds().width(), 44);
    buyTimeLabel->setText(order ? DVUtils::getTimeWithTimeStmpText(order->add_time) : std::string());
}

int QivBuyerOrderFooterView::actionOfTitle(std::string_view title) {
    for (const auto& entry : kOrderFooterActions) {
        if (entry.title == title) return entry.action;
    }
    return 0;
}

void QivBuyerOrderFooterView::orderBtnClick(ui::Button& button) {
    const int action = actionOfTitle(button.titleForState(ui::ControlState::Normal).value_or(""));
    if (action == 0) return;
    orderBtnClickBlock(om, action);
}

std::vector<std::string> QivBuyerOrderFooterView::shownTitles() const {
    std::vector<std::shared_ptr<ui::Button>> shown;
    for (const auto& button : buttonsInOrder()) {
        if (!button->isHidden()) shown.push_back(button);
    }
    // Left to right is read from the frames, since buttonsInOrder says nothing about where a
    // button ended up.
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a->frame().minX() < b->frame().minX(); });
    std::vector<std::string> titles;
    for (const auto& button : shown) titles.push_back(button->titleForState(ui::ControlState::Normal).value_or(""));
    return titles;
}
