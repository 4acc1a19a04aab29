#pragma once
// The footer of a refund or return request on the refunds tab: when it was
// asked for, when the order was placed, the amount, and the one action its
// state allows (cancel it, send the goods back, delete the finished record).
// Like the order footer it only names the action to the list.

#include <memory>
#include <string_view>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class QivBuyerRefundFooterView : public ui::View {
public:
    enum Action { kCancelRefund = 1, kSendBack = 2, kDelete = 3 };
    using BuyerRefundBtnBlock = base::Callback<void(const RefundReturnModelPtr& refund, int action)>;

    void initWithFrame(const gfx::Rect& frame) override;

    void bindRefundModelWithRm(const RefundReturnModelPtr& refund);
    void bindBuyerRefundBtnClickWithBlock(BuyerRefundBtnBlock block) { buyerRefundBtnBlock = std::move(block); }
    void refundBtnClick(ui::Button& button);
    static int actionOfTitle(std::string_view title);

    std::shared_ptr<ui::Label> applyStateLabel;
    std::shared_ptr<ui::Label> doneStateLabel;
    std::shared_ptr<ui::Label> refundMoneyLabel;
    std::shared_ptr<ui::Button> cancelBtn;
    std::shared_ptr<ui::Button> returnGoodsBtn;
    std::shared_ptr<ui::Button> delBtn;
    RefundReturnModelPtr rm;
    BuyerRefundBtnBlock buyerRefundBtnBlock;

    std::vector<std::string> shownTitles() const;

private:
    std::vector<std::shared_ptr<ui::Button>> buttonsInOrder() const;
};
