/*
 * Builds the body of a cart line and keeps its quantity in step with the server. The factories set
 * width and row height first and touch the view last, because the layout is worked out once from
 * those two values. A bind call then fills the labels from the model. A stepper tap asks the
 * server for a new quantity, and the number on screen and in the bound model moves when the
 * success reply comes. One flag for a request that is out and one set by the owner hold back the
 * stepper and the delete button.
 */
#include "app/checkout/CartRightWidgetViewController.hpp"

#include "app/checkout/CartLabel.hpp"
#include "app/checkout/SpecChangeViewController.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/SpecModel.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace {


std::shared_ptr<ui::Button> cartBodyButton(const std::shared_ptr<ui::View>& parent, gfx::Rect frame,
                                           const std::string& title) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::black(), ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::fromRGB(200, 200, 200), ui::ControlState::Disabled);
    button->layer()->setBorderWidth(0.5);
    button->layer()->setBorderColor(gfx::Color::fromRGB(200, 200, 200));
    parent->addSubview(button);
    return button;
}

}  // namespace

// The width has to be stored before view() is touched, since viewDidLoad takes its frames from it.
// A width of 0 or less makes viewDidLoad use the root view's own bounds.
std::shared_ptr<CartRightWidgetViewController> CartRightWidgetViewController::make(double width) {
    auto body = std::make_shared<CartRightWidgetViewController>();
    body->init();
    body->width_ = width;
    body->view();
    return body;
}

// Row height and set flag join the width ahead of view(). At a row height of 70 the picture is 50
// by 50 and the text starts at x 60; at 100 it is 80 by 80 and the text starts at x 90.
std::shared_ptr<CartRightWidgetViewController> CartRightWidgetViewController::makeForSetGoods(double width) {
    auto body = std::make_shared<CartRightWidgetViewController>();
    body->init();
    body->rowHeight_ = kSetGoodsHeight;
    body->setGoods_ = true;
    body->width_ = width;
    body->view();
    return body;
}

// Null entries are skipped. A line without options gives an empty string, which blanks the label.
std::string CartRightWidgetViewController::specText(const CartModel& line) {
    std::string text;
    for (const auto& spec : line.spec_name) {
        if (spec) text.append("  ").append(spec->spec_name).append(spec->spec_value_name);
    }
    return text;
}

void CartRightWidgetViewController::viewDidLoad() {
    auto root = view();
    const double width = width_ > 0 ? width_ : root->bounds().width();
    const double rh = rowHeight_;
    root->setAutoresizingMask(ui::Autoresizing::None);
    root->setFrame({0, 0, width, rh});
    root->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<CartRightWidgetViewController>();

    goodsImageVIew = ui::makeView<ui::ImageView>({0, 10, rh - 20, rh - 20});
    goodsImageVIew->setBackgroundColor(gfx::Color::fromRGB(240, 240, 240));
    root->addSubview(goodsImageVIew);
    const double textX = rh - 10;
    // Starting at rh - 10 with a width of width - rh, the name ends 10 points short of the right
    // edge.
    nameLabel = addCartLabel(root, {textX, 10, width - rh, 18}, 14, gfx::Color::black());
    specDescLabel = addCartLabel(root, {textX, 30, 150, 16}, 12, kCartTextGrey);
    // Tapping the chosen size and colour opens the sheet that changes them.
    specDescLabel->setUserInteractionEnabled(true);
    auto specTap = std::make_shared<ui::TapGestureRecognizer>();
    specTap->addAction(base::bind(self, &CartRightWidgetViewController::specChangeClick));
    specDescLabel->addGestureRecognizer(specTap);
    sepecDescLabel2 = addCartLabel(root, {textX, 48, 150, 16}, 12, kCartTextGrey);
    sepecDescLabel2->setHidden(true);
    priceLabel = addCartLabel(root, {textX, 70, 90, 18}, 14, gfx::Color::fromRGB(230, 60, 60));

    // Beneath the normal-state panel: what edit mode uncovers.
    stepperView_ = ui::makeView({width - 120, 64, 110, 26});
    root->addSubview(stepperView_);
    minusBtn = cartBodyButton(stepperView_, {0, 0, 30, 26}, "-");
    buyNumTextView = addCartLabel(stepperView_, {30, 0, 40, 26}, 14, gfx::Color::black());
    buyNumTextView->setTextAlignment(gfx::TextAlignment::Center);
    plusBtn = cartBodyButton(stepperView_, {70, 0, 30, 26}, "+");
    minusBtn->addAction(base::bind(self, &CartRightWidgetViewController::subBuyNumClick),
                        ui::ControlEvents::TouchUpInside);
    plusBtn->addAction(base::bind(self, &CartRightWidgetViewController::addBuyNumClick),
                       ui::ControlEvents::TouchUpInside);
    delBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    delBtn->setFrame({width - 60, 6, 52, 24});
    delBtn->setTitle("删除", ui::ControlState::Normal);
    delBtn->setTitleColor(gfx::Color::fromRGB(230, 60, 60), ui::ControlState::Normal);
    delBtn->setTitleColor(gfx::Color::fromRGB(200, 200, 200), ui::ControlState::Disabled);
    delBtn->addAction(base::bind(self, &CartRightWidgetViewController::delBtnCLick), ui::ControlEvents::TouchUpInside);
    root->addSubview(delBtn);

    state1VIEW = ui::makeView({width - 50, 30, 40, 18});
    root->addSubview(state1VIEW);
    buyNumLabel = addCartLabel(state1VIEW, {0, 0, 40, 18}, 13, kCartTextGrey);
    // Puts the body in normal mode. It has to come after state1VIEW, stepperView_ and delBtn are
    // created, because it uses all three without a null check.
    cancelEditState();

    // A goods of a set shows its picture and name; the set shows the rest.
    if (setGoods_) {
        for (const auto& part : {specDescLabel, priceLabel, buyNumLabel}) part->setHidden(true);
    }
}

// The view is touched before confViewWithDatas, which writes into the labels directly, and buyNum
// and curCm are set before it because it reads them. A null model leaves the body as it was.
void CartRightWidgetViewController::BindCartModel(const CartModelPtr& model) {
    if (!model) return;
    view();
    buyNum = model->goods_num;
    curCm = model;
    confViewWithDatas();
}

// Without goods, the name and picture of the set line stand in. No quantity correction is sent
// from here, so the bodies of one set do not each send a request for the same cart line.
void CartRightWidgetViewController::bindSetGoods(const CartModelPtr& model, const GoodsModelPtr& goods) {
    if (!model) return;
    view();
    buyNum = model->goods_num;
    curCm = model;
    nameLabel->setText(goods ? goods->goods_name : model->goods_name);
    const auto& image = goods ? goods->goods_image_url : model->goods_image_url;
    if (!image.empty()) ui::setImageWithURL(goodsImageVIew, image, nullptr);
    showQuantity();
}

void CartRightWidgetViewController::confViewWithDatas() {
    nameLabel->setText(curCm->goods_name);
    priceLabel->setText("¥" + curCm->goods_price.yuanText());
    const auto spec = specText(*curCm);
    specDescLabel->setText(spec);
    sepecDescLabel2->setText(spec);
    if (!curCm->goods_image_url.empty()) ui::setImageWithURL(goodsImageVIew, curCm->goods_image_url, nullptr);
    showQuantity();
    // For a goods_num of -1, buyNum becomes 0, setBuyNumT(1) finds 1 different from 0 and redraws
    // the line as X0, and X1 follows once the server agrees. With a request already out or the
    // body busy, nothing is sent.
    if (curCm->goods_num <= 0) {
        buyNum = 0;
        setBuyNumT(1);
    }
}

// Redraws the number and works out the buttons from buyNum, requestOut_ and busy_ together, so
// code that changes one of them calls this afterwards. The early return lets setBusy run before
// the view exists.
void CartRightWidgetViewController::showQuantity() {
    if (!isViewLoaded()) return;
    buyNumLabel->setText("X" + std::to_string(buyNum));
    buyNumTextView->setText(std::to_string(buyNum));
    minusBtn->setEnabled(!requestOut_ && !busy_ && buyNum > 1);
    plusBtn->setEnabled(!requestOut_ && !busy_);
    delBtn->setEnabled(!requestOut_ && !busy_);
}

void CartRightWidgetViewController::go2EditState() {
    isEditSteta = true;
    state1VIEW->setHidden(true);
    stepperView_->setHidden(false);
    delBtn->setHidden(false);
}

void CartRightWidgetViewController::cancelEditState() {
    isEditSteta = false;
    state1VIEW->setHidden(false);
    stepperView_->setHidden(true);
    delBtn->setHidden(true);
}

void CartRightWidgetViewController::setBusy(bool busy) {
    busy_ = busy;
    showQuantity();
}

// Minus at a quantity of 1 asks for 0, which is raised to 1 and then dropped as equal to buyNum,
// so no request goes out. A failed request reopens the buttons and leaves the old number standing.
void CartRightWidgetViewController::setBuyNumT(int t) {
    if (t <= 0) t = 1;
    if (t == buyNum || requestOut_ || busy_ || !curCm) return;
    requestOut_ = true;
    showQuantity();
    auto self = weakSelf<CartRightWidgetViewController>();
    CartModel::cart_edit_quantityWithKey(
        DataStore::curMemberKey(), curCm->cart_id, t, curCm->goods_id, {},
        base::bind(self,
                   [t](CartRightWidgetViewController& body, const std::string&) {
                       body.buyNum = t;
                       body.curCm->goods_num = t;
                       body.requestOut_ = false;
                       body.showQuantity();
                       // Called last, when buyNum, the model and the buttons already hold the
                       // confirmed state, so the block can read them or ask for another quantity.
                       if (body.cartNumChangeBlock) body.cartNumChangeBlock(t);
                   }),
        base::bind(self, [](CartRightWidgetViewController& body, const base::Error&) {
            body.requestOut_ = false;
            body.showQuantity();
        }));
}

// Passes the tap on and sends nothing itself. Whoever set cartDelBlock does the deletion and can
// hold the body still through setBusy.
void CartRightWidgetViewController::delBtnCLick() {
    if (requestOut_ || busy_) return;
    if (cartDelBlock) cartDelBlock();
}

void CartRightWidgetViewController::specChangeClick() { SpecChangeViewController::presentFromKeyWindow(); }
