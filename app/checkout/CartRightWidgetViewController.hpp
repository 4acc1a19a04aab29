#pragma once
// The body of a cart line: the goods' picture, name, price, size and colour,
// the quantity with its stepper, and the line's delete button. In normal mode
// state1VIEW shows the quantity; in edit mode it gives way to the stepper and
// the delete button. A set shows one body per goods of the set; such a body
// shows that goods only, the set's price and quantity being the set's own.

#include <memory>
#include <string>

#include "app/model/CartModel.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class CartRightWidgetViewController : public ui::ViewController {
public:
    static constexpr double kSingleHeight = 100;
    static constexpr double kSetGoodsHeight = 70;

    // A body `width` points wide for a single line.
    static std::shared_ptr<CartRightWidgetViewController> make(double width);
    // A body for one goods of a set.
    static std::shared_ptr<CartRightWidgetViewController> makeForSetGoods(double width);

    void viewDidLoad() override;

    // Shows the line and its quantity; a line that arrives without a quantity
    // is put right on the server at once.
    void BindCartModel(const CartModelPtr& model);
    // Shows one goods of the set line `model`.
    void bindSetGoods(const CartModelPtr& model, const GoodsModelPtr& goods);
    void bindDelBlock(base::Callback<void()> block) { cartDelBlock = std::move(block); }
    void bindNunChangeBlock(base::Callback<void(int)> block) { cartNumChangeBlock = std::move(block); }

    // Asks the server for the quantity t (never below 1). The stepper is off
    // while the request is out, so the next tap steps from the confirmed value.
    void setBuyNumT(int t);
    void go2EditState();
    void cancelEditState();
    // While the line is being deleted nothing else is sent for it.
    void setBusy(bool busy);
    bool requestOut() const { return requestOut_; }

    void subBuyNumClick() { setBuyNumT(buyNum - 1); }
    void addBuyNumClick() { setBuyNumT(buyNum + 1); }
    void delBtnCLick();
    void specChangeClick();

    // "  颜色红  尺寸L": the name and value of each chosen option.
    static std::string specText(const CartModel& line);

    CartModelPtr curCm;
    int buyNum = 1;
    std::shared_ptr<ui::View> state1VIEW;
    // An edit panel and a flash-sale note the body has room for but never shows.
    std::shared_ptr<ui::View> state2View;
    std::shared_ptr<ui::Label> qianggouDescLabel;
    std::shared_ptr<ui::Label> nameLabel, priceLabel, specDescLabel, sepecDescLabel2, buyNumLabel, buyNumTextView;
    std::shared_ptr<ui::ImageView> goodsImageVIew;
    std::shared_ptr<ui::Button> minusBtn, plusBtn, delBtn;
    base::Callback<void()> cartDelBlock;
    base::Callback<void(int)> cartNumChangeBlock;

private:
    void confViewWithDatas();
    void showQuantity();

    double width_ = 0;
    double rowHeight_ = kSingleHeight;
    bool setGoods_ = false;
    bool isEditSteta = false;
    bool requestOut_ = false;
    bool busy_ = false;
    std::shared_ptr<ui::View> stepperView_;
};
