#pragma once
// The member's money balance over a choice of method: Alipay, WeChat or the
// bank card (UnionPay when recharging). Reports the chosen type: 1 Alipay,
// 2 bank card, 3 WeChat.

#include <memory>

#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class QivWithDrawMiddleView : public ui::View {
public:
    void initWithFrame(const gfx::Rect& frame) override;

    void bindSelectPayTypeWithBlock(base::Callback<void(int type)> block) { typeBlock = std::move(block); }
    void selecteBtnClick(ui::Control& sender);
    // The balance line from the member as stored now.
    void showBalance();

    std::shared_ptr<ui::Label> balanceLable;
    std::shared_ptr<ui::Button> alpayBtn;
    std::shared_ptr<ui::Button> weixinBtn;
    std::shared_ptr<ui::Button> bankBtn;
    base::Callback<void(int type)> typeBlock;

private:
    void createSubView();
};
