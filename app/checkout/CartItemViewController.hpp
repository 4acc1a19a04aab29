#pragma once
// One line of a store block in the cart, used for its view only: a single
// goods (SigleGoodsItemViewController) or a set of goods sold together
// (TaozhuangItemViewController). initWithCartModel picks the kind; the store
// block above hears that the selection or quantity changed, or that the line
// is gone.
//
//   auto line = CartItemViewController::initWithCartModel(model);
//   line->bindSelectedBlock(base::bind(self, &StoreItemViewController::lineChanged));
//   block->view()->addSubview(line->view());

#include <memory>
#include <string>
#include <vector>

#include "app/foundation/Money.hpp"
#include "app/model/CartModel.hpp"
#include "platform/base/Callback.hpp"
#include "platform/gfx/Geometry.hpp"
#include "app/checkout/CartSkeletonViewController.hpp"

namespace ui {
class Button;
}  // namespace ui

class CartRightWidgetViewController;

class CartItemViewController : public CartSkeletonViewController {
public:
    using SelectChangeBlock = base::Callback<void()>;
    using DelBlock = base::Callback<void(CartItemViewController&)>;

    // A single line for bl_id below 1, else a set line, holding `model`.
    static std::shared_ptr<CartItemViewController> initWithCartModel(const CartModelPtr& model);

    void bindSelectedBlock(SelectChangeBlock block) { ccartSelectChangeBlock = std::move(block); }
    void bindCartItemDelBlock(DelBlock block) { cartItemDelBlock = std::move(block); }

    virtual bool isSelected() const { return false; }
    // Sets the select button only when the state differs.
    virtual void setSelected(bool) {}
    virtual void go2EditState() {}
    virtual void cancelEditState() {}
    // The quantity the line weighs in totals and in the cart-id list.
    virtual int getByNum() const { return curCartModel ? curCartModel->goods_num : 0; }
    // What one piece of the line costs.
    Money unitPrice() const { return curCartModel ? curCartModel->goods_price : Money(); }
    bool isSet() const { return curCartModel && curCartModel->bl_id >= 1; }
    // The line's bodies: one for a single line, one per goods of a set.
    virtual std::vector<std::shared_ptr<CartRightWidgetViewController>> bodies() const { return {}; }

    // Tells the block the line is gone, then leaves the screen.
    void delSelf();

    // The round check button of lines, stores and the whole cart: "cart1-2",
    // and "cart1-1" once selected.
    static std::shared_ptr<ui::Button> makeCheckButton(gfx::Rect frame);

    CartModelPtr curCartModel;
    SelectChangeBlock ccartSelectChangeBlock;
    DelBlock cartItemDelBlock;
    int curState = 0;

protected:
    void selectionChanged();
};
