#pragma once
// The prototype order result: the placed order's fixed address, payment
// lines and goods; "去支付" does nothing.

#include <memory>

#include "app/foundation/XFBaseViewController.hpp"

namespace ui {
class ScrollView;
}

class QivOrderResultViewController : public XFBaseViewController {
public:
    void submitButtonClick() {}
    void selectButtonClick() {}

    std::shared_ptr<ui::ScrollView> scrollView;

protected:
    void createViews() override;
};
