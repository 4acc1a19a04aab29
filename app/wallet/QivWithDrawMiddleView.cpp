#include "app/wallet/QivWithDrawMiddleView.hpp"

#include "app/wallet/WalletLook.hpp"
#include "platform/ui/Screen.hpp"

void QivWithDrawMiddleView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(WalletLook::kPanelColor);
    setUserInteractionEnabled(true);
    createSubView();
}

void QivWithDrawMiddleView::createSubView() {
    balanceLable = WalletLook::balanceLabel({0, 30, frame().size.width, 20});
    addSubview(balanceLable);
    const double middle = ui::Screen::mainScreen().bounds().size.width / 2;
    auto self = sharedSelf<QivWithDrawMiddleView>();
    auto make = [&](double centerX, const char* title, int tag) {
        auto button = WalletLook::methodButton({centerX - 45, 89, 90, 40}, title, tag);
        button->addAction(base::bind(std::weak_ptr<QivWithDrawMiddleView>(self), &QivWithDrawMiddleView::selecteBtnClick),
                          ui::ControlEvents::TouchUpInside);
        addSubview(button);
        return button;
    };
    alpayBtn = make(middle - 95, "支付宝", 101);
    weixinBtn = make(middle, "微信", 102);
    bankBtn = make(middle + 95, "银行卡", 103);
    alpayBtn->setSelected(true);
}

void QivWithDrawMiddleView::showBalance() { balanceLable->setAttributedText(WalletLook::memberBalanceLine()); }

void QivWithDrawMiddleView::selecteBtnClick(ui::Control& sender) {
    auto* button = dynamic_cast<ui::Button*>(&sender);
    if (!button) return;
    const auto title = button->titleForState(ui::ControlState::Normal).value_or("");
    int type = 0;
    if (title == "支付宝") {
        type = 1;
    } else if (title == "微信") {
        type = 3;
    } else if (title == "银行卡") {
        type = 2;
    } else {
        return;
    }
    for (const auto& each : {alpayBtn, weixinBtn, bankBtn}) each->setSelected(each.get() == button);
    if (typeBlock) typeBlock(type);
}
