/*
 * Chooses the kind of cart line for a model and passes its selection changes and removal to the
 * blocks bound by its owner.
 */
#include "app/checkout/CartItemViewController.hpp"

#include "app/checkout/SigleGoodsItemViewController.hpp"
#include "app/checkout/TaozhuangItemViewController.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"

std::shared_ptr<CartItemViewController> CartItemViewController::initWithCartModel(const CartModelPtr& model) {
    // Callers get null for a null model and must check for it.
    if (!model) return nullptr;
    std::shared_ptr<CartItemViewController> line;
    if (model->bl_id < 1) {
        line = std::make_shared<SigleGoodsItemViewController>();
    } else {
        line = std::make_shared<TaozhuangItemViewController>();
    }
    line->init();
    // Assigned after init, so init code in either kind cannot read the model yet.
    line->curCartModel = model;
    return line;
}

void CartItemViewController::selectionChanged() {
    if (ccartSelectChangeBlock) ccartSelectChangeBlock();
}

void CartItemViewController::delSelf() {
    // The delete block may drop the owner's last reference; this one keeps the line alive until
    // its view is removed.
    auto keep = sharedSelf<CartItemViewController>();
    if (cartItemDelBlock) cartItemDelBlock(*this);
    if (isViewLoaded()) view()->removeFromSuperview();
}

std::shared_ptr<ui::Button> CartItemViewController::makeCheckButton(gfx::Rect frame) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setImage(gfx::Image::named("cart1-2"), ui::ControlState::Normal);
    button->setImage(gfx::Image::named("cart1-1"), ui::ControlState::Selected);
    // The 20-point box in the middle of a larger target.
    button->setImageEdgeInsets({2, 2, 2, 2});
    return button;
}
