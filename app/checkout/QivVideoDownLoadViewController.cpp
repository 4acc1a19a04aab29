#include "app/checkout/QivVideoDownLoadViewController.hpp"

#include <algorithm>

#include "app/QivCore/QivFunction.hpp"
#include "app/checkout/PayMentWayViewController.hpp"
#include "app/checkout/QivVideoVoucherViewController.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/CartModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/PaymentModel.hpp"
#include "app/model/VoucherModel.hpp"
#include "app/widgets/AutoHorizontalGalleryView.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "app/widgets/myButton.hpp"
#include "platform/base/Text.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/KeyboardManager.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Storyboard.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/Window.hpp"

namespace {

constexpr double kVideoHeaderHeight = 401;
constexpr double kVideoLineY = 36;
constexpr double kVideoRowHeight = 37;
constexpr double kVideoBuyRowHeight = 46;
constexpr const char* kVideoCellName = "CellName";

// Outcomes are told over the whole window: the screen may be leaving.
void videoHUD(const std::string& text, double seconds) {
    if (auto window = ui::Window::keyWindow()) HUDHelper::addHUDInView(window, text, seconds);
}

std::shared_ptr<ui::Label> videoLabel(const gfx::Rect& frame, const std::string& text, const gfx::Color& color) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setText(text);
    label->setFont(gfx::Font::system(15));
    label->setTextColor(color);
    return label;
}

std::shared_ptr<ui::TextField> videoField(const std::string& text, std::weak_ptr<ui::TextFieldDelegate> delegate) {
    auto field = ui::makeView<ui::TextField>({70, 5, 150, 26});
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setFont(gfx::Font::system(13));
    field->setText(text);
    field->setDelegate(std::move(delegate));
    return field;
}

bool videoDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

}  // namespace

void QivVideoDownLoadViewController::init() {
    ui::ViewController::init();
    setTitle("下载影像");
    setHidesBottomBarWhenPushed(true);
}

void QivVideoDownLoadViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivVideoDownLoadViewController>(), &QivVideoDownLoadViewController::backButtonClicked)));

    _tableView = ui::makeView<ui::TableView>(root->bounds());
    _tableView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    _tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    _tableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    _tableView->setDelegate(weakSelf<ui::TableViewDelegate>());

    const double w = root->bounds().width();
    _tableViewHeader = ui::makeView({0, 0, w, kVideoHeaderHeight});
    std::vector<std::string> urls;
    if (goods) {
        for (const auto& image : goods->images) {
            if (image.is_string()) urls.push_back(image.get<std::string>());
        }
    }
    // A cover is shown whole, however wide: the middle of a video's picture
    // (its play mark) never falls past the screen's edge.
    _scrollView = ui::makeView<AutoHorizontalGalleryView>(_tableViewHeader->bounds());
    _scrollView->setFloatCenter(true);
    _scrollView->setFitsWidth(true);
    _scrollView->creatImagesWithUrls(urls);
    _scrollView->setBackgroundColor(gfx::Color::fromRGB(249, 249, 249));
    _tableViewHeader->addSubview(_scrollView);
    _tableView->setTableHeaderView(_tableViewHeader);
    root->addSubview(_tableView);
}

void QivVideoDownLoadViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (!DataStore::isLogin()) return;
    MemberModel::member_infoWithkey(DataStore::curMemberKey(), {},
                                    base::bind(weakSelf<QivVideoDownLoadViewController>(),
                                               [](QivVideoDownLoadViewController& s, const MemberModelPtr& member) {
                                                   if (member) s.curMM = member;
                                               }),
                                    {});
}

// Rows.

std::optional<double> QivVideoDownLoadViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                      const ui::IndexPath& indexPath) {
    return indexPath.row == kBuyRow ? kVideoBuyRowHeight : kVideoRowHeight;
}

std::optional<double> QivVideoDownLoadViewController::tableView_heightForHeaderInSection(ui::TableView&, int) {
    return 36;
}

std::shared_ptr<ui::View> QivVideoDownLoadViewController::tableView_viewForHeaderInSection(ui::TableView& tableView,
                                                                                          int) {
    auto header = ui::makeView({0, 0, tableView.bounds().width(), 36});
    header->setBackgroundColor(gfx::Color::fromRGB(242, 242, 242));
    return header;
}

std::shared_ptr<ui::TableViewCell> QivVideoDownLoadViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kVideoCellName);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, kVideoCellName);
    }
    const auto old = cell->contentView()->subviews();
    for (const auto& subview : old) subview->removeFromSuperview();
    buildRow(*cell, indexPath.row);
    return cell;
}

void QivVideoDownLoadViewController::buildRow(ui::TableViewCell& cell, int row) {
    auto content = cell.contentView();
    const double w = view()->bounds().width();
    auto name = videoLabel({13, 0, 100, 36}, "", gfx::Color::fromRGB(101, 200, 208));
    auto value = videoLabel({100, 0, w - 144, 36}, "", gfx::Color::fromRGB(247, 152, 30));
    value->setTextAlignment(gfx::TextAlignment::Right);
    content->addSubview(name);
    content->addSubview(value);
    auto line = ui::makeView({0, kVideoLineY, w, 1});
    line->setBackgroundColor(gfx::Color::lightGray());
    line->setAlpha(0.6);
    content->addSubview(line);
    auto addArrow = [&] {
        auto arrow = ui::makeView<ui::ImageView>({w - 44, 3, 29, 29});
        arrow->setImage(gfx::Image::named("2.png"));
        content->addSubview(arrow);
    };
    const bool selectable = row == kPaymentRow || (row == kVoucherRow && !placedOrder_);
    cell.setSelectionStyle(selectable ? ui::TableViewCellSelectionStyle::Default : ui::TableViewCellSelectionStyle::None);
    const auto textDelegate = weakSelf<ui::TextFieldDelegate>();

    switch (row) {
        case kGoodsRow:
            // A long name takes the room the price leaves.
            name->setFrame({13, 0, w - 140, 36});
            name->setText(goods ? goods->goods_name : "");
            value->setText(goods ? goods->goods_price.yuanText() : "");
            break;
        case kStateRow:
            name->setText("支付信息");
            value->setText(goods && goods->is_buy != 0 ? "已购买" : "未购买");
            break;
        case kPaymentRow:
            name->setText("支付方式");
            value->setText(payModel ? payModel->payment_name : kNoPaymentMethod);
            payMentLabel = value;
            addArrow();
            break;
        case kBalanceRow: {
            name->setText("使用余额");
            const Money available = curMM ? curMM->available_predeposit : Money();
            value->setText("账户余额：￥" + available.yuanText());
            priceFieled = videoField(priceStr, textDelegate);
            priceFieled->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
            // The purchase exists: what the balance pays is settled.
            priceFieled->setEnabled(!placedOrder_);
            content->addSubview(priceFieled);
            // The pay password's row, under it, stays above the keyboard too while the balance is typed.
            ui::KeyboardManager::sharedManager().setKeyboardDistanceFromTextField(
                priceFieled,
                ui::KeyboardManager::sharedManager().keyboardDistanceFromTextField() + kVideoRowHeight);
            break;
        }
        case kPasswordRow:
            name->setText("支付密码");
            payPassTextFiled = videoField(pwdStr, textDelegate);
            payPassTextFiled->setSecureTextEntry(true);
            payPassTextFiled->setEnabled(!placedOrder_);
            content->addSubview(payPassTextFiled);
            break;
        case kVoucherRow: {
            name->setHidden(true);
            auto icon = ui::makeView<ui::ImageView>({10, 9, 18, 18});
            icon->setImage(gfx::Image::named("礼卷"));
            content->addSubview(icon);
            value->setText(VoucheModel ? std::to_string(VoucheModel->voucher_price) + "元" : "影像礼卷使用");
            addArrow();
            break;
        }
        case kBuyRow: {
            line->setHidden(true);
            buyButton = myButton::buttonWithFrame(
                {5, 5, w - 10, 36}, 15, "确定下载", ui::ButtonType::Custom, std::nullopt, std::nullopt,
                base::bind(weakSelf<QivVideoDownLoadViewController>(),
                           [](QivVideoDownLoadViewController& s, myButton&) { s.buyBtnClick(); }));
            buyButton->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
            buyButton->setBackgroundColor(gfx::Color::black());
            buyButton->setEnabled(!submitting_);
            content->addSubview(buyButton);
            break;
        }
        default:
            break;
    }
    if (row >= kPaymentRow && row <= kVoucherRow) {
        name->setFont(gfx::Font::system(10));
        value->setFont(gfx::Font::system(10));
        name->setTextColor(gfx::Color::fromRGB(77, 77, 77));
        value->setTextColor(gfx::Color::fromRGB(77, 77, 77));
    }
    if (row == kBalanceRow) {
        // The balance beside the field stays readable: the field gives way.
        const double textLeft = value->frame().maxX() - value->sizeThatFits(value->bounds().size).width;
        auto frame = priceFieled->frame();
        frame.size.width = std::clamp(textLeft - 6 - frame.origin.x, 60.0, frame.size.width);
        priceFieled->setFrame(frame);
    }
}

void QivVideoDownLoadViewController::saveTexts() {
    if (priceFieled) priceStr = priceFieled->text();
    if (payPassTextFiled) pwdStr = payPassTextFiled->text();
}

void QivVideoDownLoadViewController::reloadRows() {
    // The fields are built anew: what they hold now is what they show again.
    saveTexts();
    if (_tableView) _tableView->reloadData();
}

void QivVideoDownLoadViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    saveTexts();
    auto nav = navigationController();
    if (!nav) return;
    auto self = weakSelf<QivVideoDownLoadViewController>();
    if (indexPath.row == kPaymentRow) {
        payMentVc = std::dynamic_pointer_cast<PayMentWayViewController>(
            ui::Storyboard::named("FirmOrderStoryboard").instantiate("PayMentMode2"));
        if (!payMentVc) return;
        payMentVc->bindPayMentModeWithPy(base::bind(self, &QivVideoDownLoadViewController::payMentPicked));
        nav->pushViewController(payMentVc, true);
    } else if (indexPath.row == kVoucherRow && !placedOrder_) {
        auto vouchers = std::make_shared<QivVideoVoucherViewController>();
        vouchers->init();
        vouchers->videoblock = base::bind(self, &QivVideoDownLoadViewController::voucherPicked);
        nav->pushViewController(vouchers, true);
    }
}

void QivVideoDownLoadViewController::payMentPicked(const PaymentModelPtr& method) {
    if (!method) return;
    payModel = method;
    reloadRows();
}

void QivVideoDownLoadViewController::voucherPicked(const VoucherModelPtr& voucher) {
    if (!voucher || placedOrder_) return;
    VoucheModel = voucher;
    reloadRows();
}

// The balance field.

Money QivVideoDownLoadViewController::balanceAmount() const {
    if (!priceFieled) return Money();
    return Money::fromLeadingYuan(priceFieled->text()).value_or(Money());
}

bool QivVideoDownLoadViewController::textField_shouldChangeCharactersInRange(ui::TextField& field,
                                                                             base::text::Range range,
                                                                             const std::string& replacement) {
    if (&field != priceFieled.get()) return true;
    const auto current = field.text();
    if (replacement == ".") {
        if (current.find('.') != std::string::npos) return false;
    } else if (!replacement.empty() && !videoDigits(replacement)) {
        return false;
    }
    // Money goes to the fen: a third decimal has nothing to stand for.
    const auto wouldBe = base::text::replace(current, range, replacement);
    const auto dot = wouldBe.find('.');
    return dot == std::string::npos || wouldBe.size() - dot - 1 <= 2;
}

void QivVideoDownLoadViewController::textFieldDidEndEditing(ui::TextField&) {
    if (priceFieled && !priceFieled->text().empty()) {
        const Money price = goods ? goods->goods_price : Money();
        const Money available = curMM ? curMM->available_predeposit : Money();
        const Money typed = balanceAmount();
        if (typed > price || typed > available) priceFieled->setText(std::min(price, available).yuanText());
    }
    // A row scrolled out of sight and back is built anew: what was typed stays.
    saveTexts();
}

bool QivVideoDownLoadViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

// Buying.

Money QivVideoDownLoadViewController::voucherAmount() const {
    return VoucheModel ? Money::fromFen(static_cast<long long>(VoucheModel->voucher_price) * 100) : Money();
}

void QivVideoDownLoadViewController::onGoodsLoading() {
    QivFunction::showIndicatorInView(view(), "数据加载中...");
}

void QivVideoDownLoadViewController::onGoodsLoaded() { QivFunction::hideIndicatorInView(view()); }

bool QivVideoDownLoadViewController::checkSubmit() {
    if (!priceFieled || priceFieled->text().empty()) return true;
    if (goods && balanceAmount() > goods->goods_price) {
        videoHUD("使用余额不能超过商品价格", 1.0);
        return false;
    }
    return true;
}

void QivVideoDownLoadViewController::buyBtnClick() {
    // One request however often the member taps: placing, or preparing a payment.
    if (submitting_ || QivPayment::isPreparing() || !goods) return;
    if (placedOrder_) {
        payPlacedOrder();
        return;
    }
    for (const auto& field : {priceFieled, payPassTextFiled}) {
        if (field && field->isFirstResponder()) field->resignFirstResponder();
    }
    if (!checkSubmit()) return;
    const Money balance = balanceAmount();
    const bool pdPay = balance > Money();
    const Money due = goods->goods_price - voucherAmount() - balance;
    if (due > Money() && !payModel) {
        videoHUD("请选择支付方式", 1.0);
        return;
    }
    // The pay password goes only with a balance payment and is not kept once sent.
    const std::string password = pdPay && payPassTextFiled ? payPassTextFiled->text() : std::string();
    pwdStr.clear();
    if (payPassTextFiled) payPassTextFiled->setText("");
    std::optional<std::string> voucher;
    if (VoucheModel) voucher = CartModel::voucherText(VoucheModel->voucher_price);

    auto self = weakSelf<QivVideoDownLoadViewController>();
    submitting_ = true;
    if (buyButton) buyButton->setEnabled(false);
    CartModel::buy_step2WithKey(
        DataStore::curMemberKey(), 0, CartModel::cartIdPair(goods->goods_id, 1), 0, "online", pdPay ? 1 : 0,
        pdPay ? balance : Money(), password, voucher, 1,
        base::bind(self, &QivVideoDownLoadViewController::onGoodsLoading),
        base::bind(self,
                   [](QivVideoDownLoadViewController& s, const OrderModelPtr& order) {
                       s.onGoodsLoaded();
                       s.placed(order);
                   }),
        base::bind(self, [](QivVideoDownLoadViewController& s, const base::Error& error) {
            s.onGoodsLoaded();
            s.submitting_ = false;
            if (s.buyButton) s.buyButton->setEnabled(true);
            videoHUD(error.message(), 1.5);
        }));
}

void QivVideoDownLoadViewController::placed(const OrderModelPtr& order) {
    submitting_ = false;
    if (buyButton) buyButton->setEnabled(true);
    if (!order) return;
    placedOrder_ = order;
    reloadRows();
    if (order->api_pay_amount <= Money()) {
        showBoughtVideos("支付成功", 1.0);
        return;
    }
    payPlacedOrder();
}

void QivVideoDownLoadViewController::payPlacedOrder() {
    if (!placedOrder_ || !goods) return;
    if (placedOrder_->api_pay_amount <= Money()) {
        showBoughtVideos("支付成功", 1.0);
        return;
    }
    if (!payModel) {
        videoHUD("请选择支付方式", 1.0);
        return;
    }
    // Paying again pays this same purchase: its pay_sn, never a new one.
    const auto& paySn = placedOrder_->pay_sn;
    const auto amount = placedOrder_->api_pay_amount;
    QivPayment::pay(payModel->payment_code, {paySn, {}}, amount, goods->goods_name, sharedSelf<ui::ViewController>(),
                    base::bind(weakSelf<QivVideoDownLoadViewController>(), &QivVideoDownLoadViewController::payEnded));
}

void QivVideoDownLoadViewController::showBoughtVideos(const std::string& text, double seconds) {
    videoHUD(text, seconds);
    auto nav = navigationController();
    // 0: back from the bought videos returns to the root of the stack.
    auto bought = ScreenDirectory::shared().boughtVideos(0);
    if (!nav || !bought) return;
    bought->setHidesBottomBarWhenPushed(true);
    // The purchase is done: going back from the bought videos leads to the root, not here.
    auto stack = nav->viewControllers();
    if (stack.size() < 2) {
        nav->pushViewController(bought, true);
        return;
    }
    nav->setViewControllers({stack.front(), bought}, true);
}

void QivVideoDownLoadViewController::payEnded(const QivPayment::Outcome& outcome) {
    if (outcome.isPaid()) {
        showBoughtVideos(outcome.text, 1.5);
    } else {
        // The purchase stays unpaid and this screen pays it again.
        QivPayment::tell(outcome);
    }
}

void QivVideoDownLoadViewController::backButtonClicked() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
