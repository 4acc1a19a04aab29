#pragma once
// The footer of a request on the seller's refund list: the amount asked for
// and what the list lets the seller do (refuse or agree while it waits,
// confirm the goods came back, or read how it ended).

#include <memory>

#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class QivRefundFooterView : public ui::View {
public:
    static constexpr double kHeight = 100;
    using Block = base::Callback<void(const RefundReturnModelPtr&)>;

    void initWithFrame(const gfx::Rect& frame) override;
    // The request and the list it is on (1, 2 or 3).
    void bindRefundModelWithRm(const RefundReturnModelPtr& rm, int type);
    void bindAgreeBtnClickWithBlock(Block block) { agreenBtnClick = std::move(block); }
    void bindDisAgreeBtnClickWithBlock(Block block) { disAgreeBtnClick = std::move(block); }
    void bindFirmReviceBtnClickWithBlock(Block block) { firmReviceBtnClick = std::move(block); }
    // The agree button: the bound block hears the request.
    void agreeBtnClick();

    RefundReturnModelPtr rm;
    std::shared_ptr<ui::Label> refundMoneyLabel;
    std::shared_ptr<ui::Label> doneStateLabel;
    std::shared_ptr<ui::Button> disAgreeBtn;
    std::shared_ptr<ui::Button> agreeBtn;
    std::shared_ptr<ui::Button> firmReviceBtn;
    Block agreenBtnClick;
    Block disAgreeBtnClick;
    Block firmReviceBtnClick;
};
