#pragma once
// A cart line of a set of goods sold together: one body per goods of the set
// stacked beside its select button, then the set's name, price and quantity.
// Its quantity is the set's own; edit mode offers only the set's deletion.

#include <memory>
#include <vector>

#include "app/checkout/CartItemViewController.hpp"

class LinerLayoutVIew;
namespace ui {
class Label;
}  // namespace ui

class TaozhuangItemViewController : public CartItemViewController {
public:
    bool isSelected() const override;
    void setSelected(bool selected) override;
    void go2EditState() override;
    void cancelEditState() override;
    std::vector<std::shared_ptr<CartRightWidgetViewController>> bodies() const override { return rightWidgtes; }

    void selectBtnClick();
    // Removes the whole set from the server's cart, then from the screen.
    void delBtnClick();

    std::shared_ptr<ui::Button> slectBtn, delBtn;
    std::shared_ptr<ui::View> state1VIew, topview;
    std::shared_ptr<LinerLayoutVIew> rightLinerView;
    std::vector<std::shared_ptr<CartRightWidgetViewController>> rightWidgtes;
    std::shared_ptr<ui::Label> nameLabel, priceLabel, buyNumLabel;

protected:
    void initView() override;
    void initWdigets() override;
    void doMainAffair() override;

private:
    bool deleting_ = false;
};
