#pragma once
// The footer of an order on the buyer's order list: when it was placed and
// the buttons its tab offers. A tap does not act here: the button's title
// names the action, and the list is handed the order and the action's code.

#include <memory>
#include <string_view>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class QivBuyerOrderFooterView : public ui::View {
public:
    enum Action {
        kCancelOrder = 1,
        kPay = 2,
        kRefund = 3,
        kReturnGoods = 4,
        kViewLogistics = 5,
        kConfirmReceipt = 6,
        kEvaluate = 7,
        kDelete = 8,
    };
    using OrderBtnClickBlock = base::Callback<void(const OrderModelPtr& order, int action)>;

    void initWithFrame(const gfx::Rect& frame) override;

    // The buttons follow the list's order state (the tab), not the order's own.
    void bindOrderModelWithOm(const OrderModelPtr& order, int state);
    void bindOrderBtnClickWithBlock(OrderBtnClickBlock block) { orderBtnClickBlock = std::move(block); }
    void orderBtnClick(ui::Button& button);
    // The action a button titled so stands for; 0 for none.
    static int actionOfTitle(std::string_view title);

    std::shared_ptr<ui::Label> buyTimeLabel;
    std::shared_ptr<ui::Button> cancelOrderBtn;
    std::shared_ptr<ui::Button> payMentMoneyBtn;
    std::shared_ptr<ui::Button> refundBtn;
    std::shared_ptr<ui::Button> viewLogisticsBtn;
    std::shared_ptr<ui::Button> confirmReciveBtn;
    std::shared_ptr<ui::Button> returnGoodsBtn;
    std::shared_ptr<ui::Button> delBtn;
    std::shared_ptr<ui::Button> evaluateBtn;
    OrderModelPtr om;
    OrderBtnClickBlock orderBtnClickBlock;

    // The shown buttons' titles, left to right.
    std::vector<std::string> shownTitles() const;

private:
    std::vector<std::shared_ptr<ui::Button>> buttonsInOrder() const;
    void show(std::initializer_list<std::shared_ptr<ui::Button>> shown);
};
