#pragma once
// The prototype order submission: a fixed address, payment and goods block;
// "提交订单" leads to the prototype order result. Nothing typed is read.

#include <memory>

#include "app/foundation/XFBaseViewController.hpp"

namespace ui {
class ScrollView;
class TextField;
}  // namespace ui

class QivSubmitOrderViewController : public XFBaseViewController {
public:
    void submitButtonClick();
    void selectButtonClick() {}

    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::TextField> balanceField;
    std::shared_ptr<ui::TextField> passwordField;

protected:
    void createViews() override;
};
