#include "app/checkout/CartItemViewController.hpp"

#include "app/checkout/SigleGoodsItemViewController.hpp"
#include "app/checkout/TaozhuangItemViewController.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"

std::shared_ptr<CartItemViewController> CartItemViewController::initWithCartModel(const CartModelPtr& model) {
    if (!model) return nullptr;
    std::shared_ptr<CartItemViewController> line;
    if (model->bl_id < 1) {
        line = std::make_shared<SigleGoodsItemViewController>();
    } else {
        line = std::make_shared<TaozhuangItemViewController>();
    }
    line->init();
    line->curCartModel = model;
    return line;
}

void CartItemViewController::viewDidLoad() {
    initDatas();
    initView();
    initWdigets();
    initEvent();
    relayout();
    addKVO();
    doMainAffair();
}

void CartItemViewController::selectionChanged() {
    if (ccartSelectChangeBlock) ccartSelectChangeBlock();
}

void CartItemViewController::delSelf() {
    auto keep = sharedSelf<CartItemViewController>();
    if (cartItemDelBlock) cartItemDelBlock(*this);
    if (isViewLoaded()) view()->removeFromSuperview();
}

std::shared_ptr<ui::Button> CartItemViewController::makeCheckButton(gfx::Rect frame) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setImage(gfx::Image::named("selected_check"), ui::ControlState::Selected);
    button->setImageEdgeInsets({4, 4, 4, 4});
    button->layer()->setCornerRadius(frame.height() / 2);
    button->layer()->setBorderWidth(1);
    button->layer()->setBorderColor(gfx::Color::fromRGB(190, 190, 193));
    button->setClipsToBounds(true);
    return button;
}
