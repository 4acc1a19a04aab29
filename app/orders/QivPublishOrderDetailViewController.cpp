/*
 * Builds an order page as a vertical stack of blocks in a scroll view: consignee, gap, payment,
 * gap and goods table, then a shipping or a paying block if the state and flags call for one.
 * setModel runs the builders in turn and addBlock puts each block under the last, so call order is
 * screen order. Shipping goes from sendGoods through the alert's answer to SellerModel, and
 * shipped then shows a notice, runs the callback and pops. The state and both flags must be set
 * before setModel, because the builders are chosen by them.
 */
#include "app/orders/QivPublishOrderDetailViewController.hpp"

#include <algorithm>
#include <cmath>

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/AddressModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/SellerModel.hpp"
#include "app/orders/QivOrderTableViewCell.hpp"
#include "app/orders/TableFitsContent.hpp"
#include "app/widgets/AutoContentSizeScrollView.hpp"
#include "app/widgets/LayoutParticipants.hpp"
#include "app/widgets/LinerLayoutVIew.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/Text.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/KeyboardManager.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"

namespace {

const gfx::Color kDetailBackground = gfx::Color::fromRGB(242, 242, 242);
const gfx::Color kDetailAccent = gfx::Color::fromRGB(101, 200, 208);
const gfx::Color kDetailLine = gfx::Color::fromRGB(221, 221, 221);
const gfx::Color kDetailTotal = gfx::Color::fromRGB(77, 77, 77);
const gfx::Color kDetailText = gfx::Color::fromRGB(53, 53, 53);
const gfx::Color kWaybillBorder = gfx::Color::fromRGB(138, 138, 138);
constexpr double kConsigneeHeight = 80;
constexpr double kAddressMinHeight = 34;
// Offered as the height limit when the address is measured, so that only the width makes the text
// wrap.
constexpr double kUnboundedHeight = 10000;
constexpr double kGap = 10;
constexpr double kPaymentHeight = 110;
constexpr double kShipHeight = 200;
constexpr double kPayingHeight = 76;
constexpr const char* kShippingBusyText = "请求数据中";

std::shared_ptr<ui::Label> detailLabel(const gfx::Rect& frame, const std::string& text, double size,
                                       const gfx::Color& color = kDetailText) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setText(text);
    label->setFont(gfx::Font::system(size));
    label->setTextColor(color);
    return label;
}

// The detail's one action (发货, 付款): white on black, right-aligned.
std::shared_ptr<ui::Button> actionButton(double width, double y, const std::string& title,
                                         ui::Action<ui::Control> action) {
    auto button = ui::makeView<ui::Button>({width - 15 - 100, y, 100, 36});
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    button->setBackgroundColor(gfx::Color::black());
    button->layer()->setCornerRadius(10);
    button->addAction(std::move(action), ui::ControlEvents::TouchUpInside);
    return button;
}

}  // namespace

// A state outside these four, such as the initial 0, gives an empty text, and the payment block
// then shows its caption alone.
std::string QivPublishOrderDetailViewController::stateText(int state) {
    switch (state) {
        case 10: return "等待卖家付款";
        case 20: return "等待发货";
        case 30: return "已发货";
        case 40: return "已完成";
        default: return "";
    }
}

void QivPublishOrderDetailViewController::createViews() {
    view()->setBackgroundColor(kDetailBackground);
    setTitle("订单详情");
    addBackBarButtonItem();
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    // Under the navigation and status bars.
    const gfx::Rect page{0, 0, screen.width(), screen.height() - 44 - 20};
    scrollView = ui::makeView<AutoContentSizeScrollView>(page);
    scrollView->setPagingEnabled(false);
    scrollView->setBackgroundColor(gfx::Color::clear());
    scrollView->setShowsVerticalScrollIndicator(false);
    scrollView->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(scrollView);
    // addBlock adds to this stack, so it has to exist before setModel builds the first block.
    linerView = ui::makeView<LinerLayoutVIew>(page);
    linerView->setTag(kLayoutParticipantTag);
    scrollView->addSubview(linerView);
}

void QivPublishOrderDetailViewController::viewWillAppear(bool animated) {
    XFBaseViewController::viewWillAppear(animated);
    // Runs at each appearance, so the bar is also brought back on return from the payment picker,
    // whatever that screen did with it.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

// Only the width and height of the given frame count; its x and y are replaced. With a consignee
// block of 80, the tops come out as 0 for it, 80 for the gap, 90 for the payment, 200 for the
// second gap and 210 for the goods.
void QivPublishOrderDetailViewController::addBlock(const std::shared_ptr<ui::View>& block) {
    // The stack orders its blocks by their tops: each new one goes under the last.
    block->setFrame({0, nextTop_, block->frame().width(), block->frame().height()});
    nextTop_ += block->frame().height();
    block->setTag(kLayoutParticipantTag);
    linerView->addSubview(block);
}

void QivPublishOrderDetailViewController::setModel(const OrderModelPtr& model) {
    model_ = model;
    if (!model_) return;
    buildConsignee();
    bottomBackView = ui::makeView({0, 0, view()->bounds().width(), kGap});
    bottomBackView->setBackgroundColor(gfx::Color::clear());
    addBlock(bottomBackView);
    buildPayment();
    auto spacer = ui::makeView({0, 0, view()->bounds().width(), kGap});
    spacer->setBackgroundColor(gfx::Color::clear());
    addBlock(spacer);
    buildGoods();
    // The state alone does not bring up the shipping block: a buyer's order waiting to ship has
    // state 20 too, and the flag tells the two apart. As the two conditions need different states,
    // at most one action block is built.
    if (state_ == 20 && isUnprocessedOrder_) buildShipping();
    if (state_ == 10 && payable_) buildPaying();
}

// The first goods line decides for the whole order. Before setModel there is no model and no block
// to hide, so the call does nothing; an empty list or a null first entry leaves the consignee
// visible.
void QivPublishOrderDetailViewController::hideConsigneeOfVideoOrder() {
    if (!model_ || model_->extend_order_goods.empty() || !model_->extend_order_goods.front()) return;
    if (model_->extend_order_goods.front()->gc_id_1 != 2) return;
    if (backView) backView->setHidden(true);
    if (bottomBackView) bottomBackView->setHidden(true);
}

// The name in the address record wins over the one on the order, and the mobile number over the
// landline. Without an address record name, phone and street stay empty and only the captions are
// shown.
void QivPublishOrderDetailViewController::buildConsignee() {
    const double w = view()->bounds().width();
    const AddressModelPtr& address = model_->reciver_info;
    std::string name, phone, street;
    if (address) {
        name = address->reciver_name.empty() ? model_->reciver_name : address->reciver_name;
        phone = address->mob_phone.empty() ? address->tel_phone : address->mob_phone;
        street = address->address;
    }
    // The seller ships to the whole address: it wraps onto as many lines as
    // it takes, and the block grows with it.
    auto where = detailLabel({40, 40, w - 50, 0}, "收货地址:" + street, 13);
    where->setNumberOfLines(0);
    // The measured height is rounded up so that the last line is not cut. A text 46.2 high gets
    // 47, ends at 87 and makes the block 93 high. A one-line address keeps the minimum of 34, ends
    // at 74 and, with 6 below it, gives exactly the minimum block of 80.
    const double whereHeight =
        std::max(kAddressMinHeight, std::ceil(where->sizeThatFits({w - 50, kUnboundedHeight}).height));
    where->setFrame({40, 40, w - 50, whereHeight});
    const double height = std::max(kConsigneeHeight, where->frame().maxY() + 6);
    backView = ui::makeView({0, 0, w, height});
    backView->setBackgroundColor(gfx::Color::white());
    // Centred on the final height, which is why the pin is made after the address has been
    // measured.
    auto pin = ui::makeView<ui::ImageView>({15, (height - 16) / 2, 12, 16});
    pin->setImage(gfx::Image::named("local"));
    backView->addSubview(pin);
    backView->addSubview(detailLabel({40, 14, w - 50, 22}, "收货人:" + name + "         " + phone, 15));
    backView->addSubview(where);
    addBlock(backView);
}

void QivPublishOrderDetailViewController::buildPayment() {
    const double w = view()->bounds().width();
    payView = ui::makeView({0, 0, w, kPaymentHeight});
    payView->setBackgroundColor(gfx::Color::white());
    payView->addSubview(detailLabel({10, 0, w - 20, 30}, "支付信息", 17, kDetailAccent));
    auto line = ui::makeView({0, 29.5, w, 0.5});
    line->setBackgroundColor(kDetailLine);
    payView->addSubview(line);
    const double right = w / 2 - 10;
    payView->addSubview(detailLabel({10, 35, right, 20}, "支付方式:" + model_->payment_name, 13));
    payView->addSubview(detailLabel({w / 2 - 10, 35, w / 2, 20}, "订单号:" + model_->order_sn, 13));
    payView->addSubview(detailLabel({10, 60, right, 20}, "订单金额:" + model_->order_amount.yuanText(), 13));
    // The state shown is the one handed to setState, not a field of the order, so it agrees with
    // the condition that picks the action block.
    payView->addSubview(detailLabel({w / 2 - 10, 60, w / 2, 20}, "订单状态:" + stateText(state_), 13));
    payView->addSubview(detailLabel({10, 85, w - 20, 20}, "使用余额:" + model_->pd_amount.yuanText(), 13));
    addBlock(payView);
}

// The table does not scroll by itself; the page around it does. It therefore needs a frame tall
// enough for all its rows plus one header and one footer: two goods give 2 * 125 + 40 + 30 = 320.
void QivPublishOrderDetailViewController::buildGoods() {
    const double w = view()->bounds().width();
    const double rows = static_cast<double>(model_->extend_order_goods.size());
    tableView = std::make_shared<ui::TableView>();
    tableView->initWithFrame_style({0, 0, w, rows * kRowHeight + kHeaderHeight + kFooterHeight},
                                   ui::TableViewStyle::Grouped);
    tableView->setScrollEnabled(false);
    tableView->setShowsVerticalScrollIndicator(false);
    tableView->setShowsHorizontalScrollIndicator(false);
    tableView->setBackgroundColor(gfx::Color::clear());
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // The class must be registered under this identifier before the first reload, since the cell
    // method dequeues by it.
    tableView->registerClass<QivOrderTableViewCell>(QivOrderTableViewCell::kIdentifier);
    tableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    tableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    fitTableToContent(tableView);
    addBlock(tableView);
    // Loaded last, when the cell class, data source and delegate are in place and the table stands
    // in the stack.
    tableView->reloadData();
}

void QivPublishOrderDetailViewController::buildShipping() {
    const double w = view()->bounds().width();
    unSendGoodsView = ui::makeView({0, 0, w, kShipHeight});
    unSendGoodsView->setBackgroundColor(gfx::Color::clear());
    unSendGoodsView->addSubview(detailLabel({15, 30, 60, 34}, "运单号:", 15));
    // The field ends 15 short of the right edge, in line with the button below: at a width of 320
    // both end at 305.
    numText = ui::makeView<ui::TextField>({80, 30, w - 95, 34});
    numText->setBackgroundColor(gfx::Color::white());
    numText->layer()->setCornerRadius(5);
    numText->layer()->setBorderWidth(1);
    numText->layer()->setBorderColor(kWaybillBorder);
    numText->setKeyboardType(ui::KeyboardType::ASCIICapable);
    numText->setReturnKeyType(ui::ReturnKeyType::Done);
    numText->setPlaceholder("请输入运单号");
    numText->setFont(gfx::Font::system(15));
    // An empty view 8 wide keeps the text off the rounded border. The mode keeps it there while
    // the seller types, not only when the field is empty.
    numText->setLeftView(ui::makeView({0, 0, 8, 34}));
    numText->setLeftViewMode(ui::TextFieldViewMode::Always);
    // Brings in the character and length check and lets the Done key close the keyboard.
    numText->setDelegate(weakSelf<ui::TextFieldDelegate>());
    unSendGoodsView->addSubview(numText);
    auto ship = actionButton(w, 84, "发货",
                             base::bind(weakSelf<QivPublishOrderDetailViewController>(),
                                        &QivPublishOrderDetailViewController::sendGoods));
    unSendGoodsView->addSubview(ship);
    // The page scrolls the button up with the field: with the waybill typed
    // it is right there to tap, not under the keyboard.
    auto& keyboard = ui::KeyboardManager::sharedManager();
    // The extra distance is what lies between the bottoms of field and button. The field ends at
    // 30 + 34 = 64 and the button at 84 + 36 = 120, so 56 is added to the manager's general
    // distance. Moving either one needs no change here, as the frames are read.
    keyboard.setKeyboardDistanceFromTextField(
        numText, ship->frame().maxY() - numText->frame().maxY() + keyboard.keyboardDistanceFromTextField());
    addBlock(unSendGoodsView);
}

void QivPublishOrderDetailViewController::buildPaying() {
    const double w = view()->bounds().width();
    auto block = ui::makeView({0, 0, w, kPayingHeight});
    block->setBackgroundColor(gfx::Color::clear());
    // With the top at 20 and a height of 36 the button ends at 56, which leaves 20 below it in the
    // block of 76.
    payOrderBtn = actionButton(
        w, 20, "付款",
        base::bind(weakSelf<QivPublishOrderDetailViewController>(), &QivPublishOrderDetailViewController::payOrder));
    block->addSubview(payOrderBtn);
    addBlock(block);
}

void QivPublishOrderDetailViewController::payOrder() {
    if (!model_) return;
    // The directory may give no screen, and then the page simply stays.
    if (auto picker = ScreenDirectory::shared().payOrder(model_)) pushScreen(*this, picker);
}

int QivPublishOrderDetailViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    // Null entries are counted too. That keeps the row number usable as an index into the list,
    // and the number of rows equal to the one buildGoods used for the table's height.
    return model_ ? static_cast<int>(model_->extend_order_goods.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> QivPublishOrderDetailViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell<QivOrderTableViewCell>(QivOrderTableViewCell::kIdentifier, indexPath);
    const auto& goods = model_->extend_order_goods.at(static_cast<std::size_t>(indexPath.row));
    if (goods) cell->bindGoodsModelWithGm(*goods);
    return cell;
}

// The heights of row, header and footer come from the same constants as the frame in buildGoods. A
// different value returned here alone would leave the fixed table too short or too tall for its
// content.
std::optional<double> QivPublishOrderDetailViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                            const ui::IndexPath&) {
    return kRowHeight;
}

std::optional<double> QivPublishOrderDetailViewController::tableView_heightForHeaderInSection(ui::TableView&, int) {
    return kHeaderHeight;
}

std::optional<double> QivPublishOrderDetailViewController::tableView_heightForFooterInSection(ui::TableView&, int) {
    return kFooterHeight;
}

std::shared_ptr<ui::View> QivPublishOrderDetailViewController::tableView_viewForHeaderInSection(ui::TableView&,
                                                                                               int) {
    const double w = view()->bounds().width();
    auto header = ui::makeView({0, 0, w, kHeaderHeight});
    header->setBackgroundColor(gfx::Color::white());
    header->addSubview(detailLabel({15, 5, 200, 30}, "商品清单", 17, kDetailAccent));
    auto line = ui::makeView({0, kHeaderHeight - 0.5, w, 0.5});
    line->setBackgroundColor(kDetailLine);
    header->addSubview(line);
    return header;
}

std::shared_ptr<ui::View> QivPublishOrderDetailViewController::tableView_viewForFooterInSection(ui::TableView&,
                                                                                               int) {
    const double w = view()->bounds().width();
    auto footer = ui::makeView({0, 0, w, kFooterHeight});
    footer->setBackgroundColor(gfx::Color::white());
    // The total is the order's own amount, not a sum over the rows. With no model it reads 0.00.
    auto total = detailLabel({w - 220, 0, 200, kFooterHeight},
                             "总金额:￥" + (model_ ? model_->order_amount.yuanText() : std::string("0.00")), 15,
                             kDetailTotal);
    total->setTextAlignment(gfx::TextAlignment::Right);
    footer->addSubview(total);
    return footer;
}

// Decides on an edit before it is applied, so pasted text is checked as a whole: one character
// outside the set refuses all of it. A deletion arrives as an empty replacement and passes the
// character check.
bool QivPublishOrderDetailViewController::textField_shouldChangeCharactersInRange(ui::TextField& field,
                                                                                 base::text::Range range,
                                                                                 const std::string& replacement) {
    // Couriers' numbers carry letters as well as digits ("SF1234567890").
    if (replacement.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") !=
        std::string::npos) {
        return false;
    }
    const std::size_t length = base::text::length(field.text());
    // The lengths are unsigned, so a range longer than the text is cut to it; otherwise the
    // subtraction below would wrap to a huge number. The replacement's size is in bytes, which
    // equals its characters because only ASCII got this far. With 30 characters and 2 of them
    // selected, pasting 4 gives 32 and is accepted, while pasting 5 gives 33 and is refused.
    const std::size_t replaced = std::min(range.length, length);
    return length - replaced + replacement.size() <= kWaybillMaxDigits;
}

bool QivPublishOrderDetailViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

// Sends nothing itself: it checks that a number was entered and asks for confirmation. The request
// goes out from alertView_clickedButtonAtIndex. The early return covers a page built without the
// shipping block, where numText is null.
void QivPublishOrderDetailViewController::sendGoods() {
    if (!numText) return;
    numText->resignFirstResponder();
    if (numText->text().empty()) {
        HUDHelper::addHUDInView(view(), "请您填写物流单号", RequestHUD::kFailureSeconds);
        return;
    }
    auto alert = std::make_shared<ui::AlertView>();
    // The cancel button takes index 0 and the confirming one index 1, which the click handler
    // relies on.
    alert->initWithTitle("提示", "您确定要发货吗?", weakSelf<ui::AlertViewDelegate>(), std::string("取消"), {"确定"});
    alert->show();
}

void QivPublishOrderDetailViewController::alertView_clickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    // Cancelling ends here and leaves the typed number in the field. The model and field are
    // checked again because this runs later than sendGoods, in its own callback.
    if (buttonIndex != 1 || !model_ || !numText) return;
    auto self = weakSelf<QivPublishOrderDetailViewController>();
    // The number is read from the field now, at confirmation, and not carried over from sendGoods.
    // Only success leads to shipped(); after a failure the page stays open with the number still
    // in the field, so the seller can try again.
    SellerModel::sendWithkey(
        DataStore::curMemberKey(), model_->order_id, numText->text(), RequestHUD::spinner(self, kShippingBusyText),
        RequestHUD::hidingSpinner(self, [](QivPublishOrderDetailViewController& s, const std::string&) { s.shipped(); }),
        RequestHUD::failureText(self));
}

void QivPublishOrderDetailViewController::shipped() {
    // The server's own text is not shown: the seller reads one fixed answer.
    HUDHelper::addHUDInView(view(), "发货成功", kShippedSeconds);
    // The wait equals the notice's display time, so the seller can read it before the page goes.
    // The screen is passed weakly, so that the pending task does not keep it alive.
    base::RunLoop::main().postAfter(kShippedSeconds,
                                    base::bind(weakSelf<QivPublishOrderDetailViewController>(),
                                               [](QivPublishOrderDetailViewController& s) {
                                                   // Without a callback the page stays open after the
                                                   // notice. With one, the opener's block runs first
                                                   // and the pop follows.
                                                   if (!s.fahuoSuccessBlock) return;
                                                   s.fahuoSuccessBlock();
                                                   popScreen(s);
                                               }));
}
