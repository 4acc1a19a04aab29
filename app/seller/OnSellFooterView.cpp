/*
 * Builds the footer bar once with each batch button hidden, then switches between them by review
 * state. init creates the views and ties each button to a click method, which runs the block the
 * host bound to it. layoutSubviews places the batch buttons from the current width, and setState
 * chooses the visible ones through show. Until setState gets a state it handles, only the
 * select-all part can be seen.
 */
#include "app/seller/OnSellFooterView.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Layer.hpp"

namespace {

const gfx::Color kFooterTeal = gfx::Color::fromRGB(101, 200, 208);
const gfx::Color kFooterRed = gfx::Color::fromRGB(230, 90, 80);

// The x of 0 is only a start value, since layoutSubviews gives each button its real place.
std::shared_ptr<ui::Button> footerButton(const char* title, const gfx::Color& color) {
    auto button = ui::makeView<ui::Button>({0, 9, 72, 32});
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(color, ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::system(15));
    button->layer()->setCornerRadius(4);
    button->layer()->setBorderWidth(1);
    button->layer()->setBorderColor(color);
    button->setHidden(true);
    return button;
}

}  // namespace

void OnSellFooterBase::init() {
    ui::View::initWithFrame({0, 0, 320, kHeight});
    setBackgroundColor(gfx::Color::white());
    auto rule = ui::makeView<ui::View>({0, 0, 320, 0.5});
    rule->setBackgroundColor(gfx::Color::fromRGB(221, 221, 221));
    rule->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    addSubview(rule);

    checkImageView = ui::makeView<ui::ImageView>({15, 15, 20, 20});
    checkImageView->setImage(gfx::Image::named("onSelluncheck"));
    addSubview(checkImageView);
    allGoodsLabel = ui::makeView<ui::Label>({42, 0, 80, kHeight});
    allGoodsLabel->setFont(gfx::Font::system(15));
    allGoodsLabel->setTextColor(gfx::Color::fromRGB(53, 53, 53));
    allGoodsLabel->setText("全选");
    addSubview(allGoodsLabel);
    // Added after the picture and the label, so it lies over both and takes their taps.
    allGoodsBtn = ui::makeView<ui::Button>({0, 0, 120, kHeight});
    addSubview(allGoodsBtn);

    oneDelBtn = footerButton("删除", kFooterRed);
    offShelvesBtn = footerButton("下架", kFooterTeal);
    onShelvesBtn = footerButton("上架", kFooterTeal);
    fourDelBtn = footerButton("删除", kFooterRed);
    // The bar owns these buttons, so their actions hold it weakly; a strong reference would keep
    // the two alive in a cycle.
    auto self = weakSelf<OnSellFooterBase>();
    const std::pair<std::shared_ptr<ui::Button>*, void (OnSellFooterBase::*)()> actions[] = {
        {&allGoodsBtn, &OnSellFooterBase::allGoodsBtnClick},   {&oneDelBtn, &OnSellFooterBase::oneDelBtnClick},
        {&offShelvesBtn, &OnSellFooterBase::offShelvesBtnClick}, {&onShelvesBtn, &OnSellFooterBase::onShelvesBtnClick},
        {&fourDelBtn, &OnSellFooterBase::fourDelBtnClick}};
    for (const auto& [button, action] : actions) {
        (*button)->addAction(base::bind(self, action), ui::ControlEvents::TouchUpInside);
        // The select-all button joined the view above and must not be added twice.
        if (*button != allGoodsBtn) addSubview(*button);
    }
}

void OnSellFooterBase::layoutSubviews() {
    ui::View::layoutSubviews();
    const double width = bounds().width();
    // The last button of a state sits at the right edge, the other one before it.
    for (const auto& right : {oneDelBtn, offShelvesBtn, fourDelBtn}) right->setFrame({width - 87, 9, 72, 32});
    // 169 is the 87 of the right-hand button plus a width of 72 and a gap of 10. In a bar 320 wide
    // this button spans 151 to 223 and the right one 233 to 305.
    onShelvesBtn->setFrame({width - 169, 9, 72, 32});
}

void OnSellFooterBase::show(bool oneDel, bool offShelves, bool onShelves, bool fourDel) {
    oneDelBtn->setHidden(!oneDel);
    offShelvesBtn->setHidden(!offShelves);
    onShelvesBtn->setHidden(!onShelves);
    fourDelBtn->setHidden(!fourDel);
}

void OnSellFooterBase::setState(int state) {
    // Three buttons share the right-hand place, so a state may show at most one of oneDel,
    // offShelves and fourDel.
    switch (state) {
        case 1: show(true, false, false, false); break;
        case 2: show(false, true, false, false); break;
        case 3:
        case 4: show(false, false, true, true); break;
        default: break;
    }
}

void QivOnSellVideoFooterView::setState(int state) {
    // Returning early keeps the buttons of the state set before.
    if (state == 4) return;
    OnSellFooterBase::setState(state);
}
