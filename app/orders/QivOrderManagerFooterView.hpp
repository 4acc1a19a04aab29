#pragma once
// The footer of an order on the seller's list: when it was ordered and, on
// the "待发货" tab only, the ship button, which hands the order to the list.

#include <memory>

#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class QivOrderManagerFooterView : public ui::View {
public:
    static constexpr double kHeight = 100;

    void initWithFrame(const gfx::Rect& frame) override;
    // The order and the state of the list's tab (10, 20, 30 or 40).
    void bindOrderModelWithOm(const OrderModelPtr& om, int state);
    void bindsendGoodsBtnClickWithBlock(base::Callback<void(const OrderModelPtr&)> block) {
        sendGoodsBtnClick = std::move(block);
    }
    void sendGoodsBtnClicked();

    OrderModelPtr curOm;
    std::shared_ptr<ui::Label> buyTimeLabel;
    std::shared_ptr<ui::Button> sendGoodsBtn;
    base::Callback<void(const OrderModelPtr&)> sendGoodsBtnClick;
};
