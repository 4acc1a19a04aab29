#pragma once
// One cart line on the cart screen: a goods item, or a set of goods sold
// together (bl_id 1 or more) shown as one row per goods of the set. The line
// owns its select button, its quantity stepper and its deletion; the store
// block above it only hears that something changed or that the line is gone.

#include "platform/base/Callback.hpp"
#include <memory>
#include <string>
#include <vector>

#include "app/foundation/Money.hpp"
#include "app/model/CartModel.hpp"
#include "platform/ui/View.hpp"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class CartLineView : public ui::View {
public:
    static constexpr double kSingleHeight = 100;
    static constexpr double kSetRowHeight = 70;

    static std::shared_ptr<CartLineView> make(const CartModelPtr& line, double width);

    // Selection or quantity changed: the block recomputes its totals.
    base::Callback<void()> onChange;
    // The line is gone from the server's cart (and from the screen).
    base::Callback<void(CartLineView&)> onRemoved;

    const CartModelPtr& cartModel() const { return line_; }
    bool isSet() const { return line_->bl_id >= 1; }
    bool isSelected() const;
    void setSelected(bool selected);
    void setEditing(bool editing);

    // What the line weighs in totals and in the cart-id list: for a set, the
    // set's own cart line (its goods_num and goods_price).
    int getByNum() const { return buyNum_; }
    Money unitPrice() const { return line_->goods_price; }

    // Asks the server for the quantity t (never below 1). The stepper is off
    // while the request is out, so the next tap steps from the confirmed value.
    void setBuyNumT(int t);
    // Removes the line from the server's cart, then from the screen.
    void deleteFromServer();
    // After the cart deleted it with others: gone from the screen only.
    void delSelf();

    // The round check button of lines, stores and the whole cart.
    static std::shared_ptr<ui::Button> makeCheckButton(gfx::Rect frame);

    // "  颜色红  尺寸L": each specification's name and value.
    static std::string specText(const CartModel& line);

    std::shared_ptr<ui::Button> selectBtn, minusBtn, plusBtn, delBtn;
    std::shared_ptr<ui::Label> nameLabel, priceLabel, specLabel, buyNumLabel, buyNumTextView;
    bool requestOut() const { return requestOut_; }

private:
    void build(double width);
    void showQuantity();
    void setRequestOut(bool out);

    CartModelPtr line_;
    int buyNum_ = 1;
    bool requestOut_ = false;
    std::shared_ptr<ui::View> stepperView_;
};
