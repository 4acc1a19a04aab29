#pragma once
// The size-and-colour change a cart line offers: presented over the whole app
// from the line, it holds nothing yet but its close button.

#include "app/checkout/CartItemViewController.hpp"

class SpecChangeViewController : public CartItemViewController {
public:
    void setGoodsCommonId(int goodsCommonId) { goods_common_id = goodsCommonId; }
    void colseBtnClick();

    // Presents a new one from the key window's root screen.
    static void presentFromKeyWindow();

    int goods_common_id = 0;
    std::shared_ptr<ui::Button> closeBtn;

protected:
    void initView() override;
};
