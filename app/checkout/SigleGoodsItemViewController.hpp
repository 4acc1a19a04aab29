#pragma once
// A cart line of one goods: its select button beside one body, and its own
// deletion from the server's cart.

#include <memory>

#include "app/checkout/CartItemViewController.hpp"

namespace ui {
class ActivityIndicator;
}  // namespace ui

class SigleGoodsItemViewController : public CartItemViewController {
public:
    bool isSelected() const override;
    void setSelected(bool selected) override;
    void go2EditState() override;
    void cancelEditState() override;
    // The quantity the body shows, confirmed by the server.
    int getByNum() const override;
    std::vector<std::shared_ptr<CartRightWidgetViewController>> bodies() const override;

    void selectBtnClick();
    // Removes the line from the server's cart, then from the screen.
    void deleteFromServer();

    std::shared_ptr<ui::Button> selectBtn;
    std::shared_ptr<ui::ActivityIndicator> loadingIndicator;
    std::shared_ptr<ui::View> leftVIew;
    std::shared_ptr<CartRightWidgetViewController> cartRwvc;

protected:
    void initView() override;
    void initWdigets() override;
    void doMainAffair() override;
};
