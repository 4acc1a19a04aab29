/*
 * Shows a set of goods as one cart line: a select button, one body for each goods of the set, and
 * a footer with name, price and quantity. initView sizes everything from the number of goods, and
 * doMainAffair then stacks the bodies into the space reserved for them. The set is selected and
 * deleted as a whole, so the delete callback of each body leads to the same delBtnClick as the
 * set's own button.
 */
#include "app/checkout/TaozhuangItemViewController.hpp"

#include "app/checkout/CartLabel.hpp"
#include "app/checkout/CartRightWidgetViewController.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/widgets/LinerLayoutVIew.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"

namespace {

constexpr double kSetLeft = 42;
constexpr double kSetFooterHeight = 40;

}  // namespace

void TaozhuangItemViewController::initView() {
    auto root = view();
    const double width = ui::Screen::mainScreen().bounds().width();
    // Without a cart model the count is 0, and the line shrinks to its 40 point footer.
    const auto goodsCount = curCartModel ? curCartModel->bl_goods_list.size() : 0;
    // Room is reserved from the constant, while doMainAffair stacks by each body's actual frame
    // height; the two have to agree, or the bodies would run into the footer or leave a gap above
    // it.
    const double bodiesHeight = CartRightWidgetViewController::kSetGoodsHeight * static_cast<double>(goodsCount);
    const double height = bodiesHeight + kSetFooterHeight;
    root->setAutoresizingMask(ui::Autoresizing::None);
    root->setFrame({0, 0, width, height});
    root->setBackgroundColor(gfx::Color::white());
    slectBtn = makeCheckButton({10, 0, 24, 24});
    // Centred on the full height, footer included, because the button stands for the whole set.
    slectBtn->setCenter({23, height / 2});
    root->addSubview(slectBtn);
    rightLinerView = ui::makeView<LinerLayoutVIew>({kSetLeft, 0, width - kSetLeft, bodiesHeight});
    root->addSubview(rightLinerView);

    const double footerY = bodiesHeight + 10;
    nameLabel = addCartLabel(root, {kSetLeft, footerY, 120, 18}, 13, kCartTextGrey);
    priceLabel = addCartLabel(root, {kSetLeft + 120, footerY, 90, 18}, 14, gfx::Color::fromRGB(230, 60, 60));
    buyNumLabel = addCartLabel(root, {width - 50, footerY, 40, 18}, 13, kCartTextGrey);
    if (curCartModel) {
        nameLabel->setText(curCartModel->goods_name.empty() ? "套装" : curCartModel->goods_name);
        priceLabel->setText("¥" + curCartModel->goods_price.yuanText());
        buyNumLabel->setText("X" + std::to_string(curCartModel->goods_num));
    }

    // Shown in edit mode only: the set's own delete button.
    state1VIew = ui::makeView({width - 60, 6, 52, 24});
    // Added after rightLinerView, so it lies above the bodies in the top right corner and is not
    // covered by them.
    root->addSubview(state1VIew);
    delBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    delBtn->setFrame({0, 0, 52, 24});
    delBtn->setTitle("删除", ui::ControlState::Normal);
    delBtn->setTitleColor(gfx::Color::fromRGB(230, 60, 60), ui::ControlState::Normal);
    delBtn->setTitleColor(gfx::Color::fromRGB(200, 200, 200), ui::ControlState::Disabled);
    state1VIew->addSubview(delBtn);
    state1VIew->setHidden(true);
}

void TaozhuangItemViewController::initWdigets() {
    auto self = weakSelf<TaozhuangItemViewController>();
    slectBtn->addAction(base::bind(self, &TaozhuangItemViewController::selectBtnClick), ui::ControlEvents::TouchUpInside);
    delBtn->addAction(base::bind(self, &TaozhuangItemViewController::delBtnClick), ui::ControlEvents::TouchUpInside);
}

void TaozhuangItemViewController::doMainAffair() {
    // The bodies are built once; a second run with rightWidgtes already filled would stack them
    // twice.
    if (!curCartModel || !rightWidgtes.empty()) return;
    auto self = weakSelf<TaozhuangItemViewController>();
    double y = 0;
    for (const auto& goods : curCartModel->bl_goods_list) {
        auto body = CartRightWidgetViewController::makeForSetGoods(rightLinerView->bounds().width());
        // Goods of a set have no deletion of their own: the request below carries the set's single
        // cart_id, so deleting from one body removes them all.
        body->bindDelBlock(base::bind(self, &TaozhuangItemViewController::delBtnClick));
        body->bindSetGoods(curCartModel, goods);
        auto bodyView = body->view();
        bodyView->setFrame({0, y, bodyView->frame().width(), bodyView->frame().height()});
        bodyView->setTag(kLayoutParticipantTag);
        // Each body starts where the last one ended: with bodies 80 high they sit at 0, 80 and
        // 160.
        y += bodyView->frame().height();
        rightLinerView->addSubview(bodyView);
        rightWidgtes.push_back(body);
    }
}

// Until the view is built the button is missing and the set counts as unselected.
bool TaozhuangItemViewController::isSelected() const { return slectBtn && slectBtn->isSelected(); }

void TaozhuangItemViewController::setSelected(bool selected) {
    // Builds the view if needed, so that slectBtn exists before it is read.
    view();
    // An unchanged state returns early, so that owners hear of real changes only.
    if (slectBtn->isSelected() == selected) return;
    slectBtn->setSelected(selected);
    selectionChanged();
}

void TaozhuangItemViewController::selectBtnClick() { setSelected(!isSelected()); }

void TaozhuangItemViewController::go2EditState() {
    // state1VIew is made in initView, so the view has to be there before it can be shown.
    view();
    state1VIew->setHidden(false);
}

void TaozhuangItemViewController::cancelEditState() {
    view();
    state1VIew->setHidden(true);
}

void TaozhuangItemViewController::delBtnClick() {
    // A set left on the server would come back at the next reload.
    if (deleting_ || !curCartModel) return;
    // Set before the request goes out. Disabling delBtn blocks only that one button; the flag also
    // stops a second deletion arriving through a body.
    deleting_ = true;
    delBtn->setEnabled(false);
    auto self = weakSelf<TaozhuangItemViewController>();
    CartModel::cart_delWithKey(DataStore::curMemberKey(), std::to_string(curCartModel->cart_id), {},
                               base::bind(self,
                                          [](TaozhuangItemViewController& set, const std::string&) {
                                              // Flag and button are reset before delSelf, which
                                              // may cause the owner to drop this line.
                                              set.deleting_ = false;
                                              set.delBtn->setEnabled(true);
                                              set.delSelf();
                                          }),
                               base::bind(self, [](TaozhuangItemViewController& set, const base::Error&) {
                                   // After a failure the set stays in the cart view and can be
                                   // deleted again.
                                   set.deleting_ = false;
                                   set.delBtn->setEnabled(true);
                               }));
}
