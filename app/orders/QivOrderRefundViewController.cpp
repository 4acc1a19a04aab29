/*
 * Builds a scrolling form from one order, guards the amount while it is typed, and sends one of
 * two requests chosen by the order's state. The order is stored first; viewDidLoad then reads it
 * once to lay out the goods, the form and the submit button from top to bottom. Delegate calls
 * filter each edit of the amount and lower one that is too large when editing ends. Submitting
 * reads the texts again and checks them from scratch, so it does not depend on those earlier
 * filters.
 */
#include "app/orders/QivOrderRefundViewController.hpp"

#include <algorithm>

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/RefundReturnModel.hpp"
#include "app/orders/OrderItemView.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"

namespace {

const gfx::Color kRefundTitle = gfx::Color(0.47, 0.78, 0.81, 1);
// The heading's line starts at 40 and is 0.5 high, so the first goods row begins right under it.
constexpr double kGoodsTop = 40.5;
// Shared by the alert shown when editing ends and the check made on submitting.
constexpr const char* kTooMuchText = "您输入的金额不能大于商品的价格";

// Digits, with at most two after one point.
bool plainAmount(const std::string& text) {
    // Splits at the first point: "12.50" gives "12" and "50" and passes, as do "5." and ".5". A
    // lone "." leaves both parts empty and fails; "1.2.3" fails because its second part, "2.3",
    // still holds a point. With no point, substr up to npos takes the whole text.
    const auto point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    auto digits = [](const std::string& part) { return part.find_first_not_of("0123456789") == std::string::npos; };
    return (!whole.empty() || !fraction.empty()) && digits(whole) && digits(fraction) && fraction.size() <= 2;
}

}  // namespace

std::string QivOrderRefundViewController::titleOfState(int orderState) {
    if (orderState == 20) return "申请退款";
    if (orderState == 30) return "申请退货";
    return "";
}

// Call this before the view loads: the title, the goods rows and the form are filled from the
// order only in viewDidLoad.
void QivOrderRefundViewController::initWithOrderModel(const OrderModelPtr& order) {
    ui::ViewController::init();
    orderModel_ = order;
}

void QivOrderRefundViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The buttons belong to views this controller owns, so their actions hold it weakly; a strong
    // reference would keep the two alive through each other.
    auto self = weakSelf<QivOrderRefundViewController>();
    setTitle(orderModel_ ? titleOfState(orderModel_->order_state) : "");
    view()->setBackgroundColor(gfx::Color::fromWhite(0.91));
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivOrderRefundViewController::backButtonClicked)));
    setAutomaticallyAdjustsScrollViewInsets(false);
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    const double w = screen.width();
    contentView = ui::makeView<ui::ScrollView>({0, 64, w, screen.height() - 64});
    contentView->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(contentView);

    // Without an order the list is empty, and the goods block shrinks to its heading.
    const GoodsModelList goods = orderModel_ ? orderModel_->extend_order_goods : GoodsModelList{};
    auto goodsBlock = ui::makeView({0, 0, w, kGoodsTop + OrderItemView::kHeight * static_cast<double>(goods.size())});
    goodsBlock->setBackgroundColor(gfx::Color::white());
    auto heading = ui::makeView<ui::Label>({11, 11, 100, 18});
    heading->setText("商品信息");
    heading->setFont(DVUtils::getFontWithPX(24));
    heading->setTextColor(kRefundTitle);
    goodsBlock->addSubview(heading);
    auto number = ui::makeView<ui::Label>({111, 11, w - 111 - 11, 18});
    number->setText("订单编号:" + (orderModel_ ? orderModel_->order_sn : std::string()));
    number->setFont(DVUtils::getFontWithPX(18));
    number->setTextColor(gfx::Color::fromWhite(0.24));
    number->setTextAlignment(gfx::TextAlignment::Right);
    goodsBlock->addSubview(number);
    auto line = ui::makeView({0, 40, w, 0.5});
    line->setBackgroundColor(gfx::Color::fromWhite(0.67));
    goodsBlock->addSubview(line);
    for (std::size_t i = 0; i < goods.size(); ++i) {
        auto item = ui::makeView<OrderItemView>({0, kGoodsTop + OrderItemView::kHeight * static_cast<double>(i), w,
                                                 OrderItemView::kHeight});
        // A null entry gets no data but keeps its row, so the rows still match the block height
        // worked out from goods.size().
        if (goods[i]) item->refleshData(*goods[i]);
        goodsBlock->addSubview(item);
    }
    contentView->addSubview(goodsBlock);

    // A tap anywhere off the form puts the keyboard away.
    auto closer = ui::makeView<ui::Button>({0, 0, w, screen.height()});
    closer->setBackgroundColor(gfx::Color::clear());
    closer->addAction(base::bind(self, &QivOrderRefundViewController::closeKeyBoard), ui::ControlEvents::TouchUpInside);
    // Added after the goods block but before the form and the submit button. Later subviews lie on
    // top, so those two still get their own taps.
    contentView->addSubview(closer);

    refuseview = std::make_shared<OrderRefundView>();
    refuseview->initWithFrame({0, goodsBlock->frame().maxY() + 15, w, OrderRefundView::kHeight}, orderModel_);
    refuseview->setBackgroundColor(gfx::Color::white());
    refuseview->pricetextField->setDelegate(weakSelf<ui::TextFieldDelegate>());
    refuseview->textView->setDelegate(weakSelf<ui::TextViewDelegate>());
    contentView->addSubview(refuseview);

    submitButton = ui::makeView<ui::Button>({(w - 120) / 2, refuseview->frame().maxY() + 28, 120, 37});
    submitButton->setBackgroundColor(gfx::Color::black());
    submitButton->setTitle("确认提交", ui::ControlState::Normal);
    submitButton->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    submitButton->titleLabel()->setFont(DVUtils::getFontWithPX(28));
    submitButton->addAction(base::bind(self, &QivOrderRefundViewController::submitBtClicked),
                            ui::ControlEvents::TouchUpInside);
    contentView->addSubview(submitButton);
    contentView->setContentSize({w, submitButton->frame().maxY() + 40});
    // Must come after refuseview is made, since the toolbar is attached to its two fields.
    createToolbar();
}

void QivOrderRefundViewController::createToolbar() {
    const double w = ui::Screen::mainScreen().bounds().width();
    auto bar = ui::makeView({0, 0, w, 50});
    bar->setBackgroundColor(gfx::Color::fromWhite(0.97));
    auto self = weakSelf<QivOrderRefundViewController>();
    // Captures by reference, which holds because it is only called within this function; the
    // stored action gets the weak self instead.
    auto item = [&](const char* title, double x, void (QivOrderRefundViewController::*action)()) {
        auto button = ui::makeView<ui::Button>({x, 10, 60, 30});
        button->setTitle(title, ui::ControlState::Normal);
        button->setTitleColor(gfx::Color::fromRGB(0, 122, 255), ui::ControlState::Normal);
        button->addAction(base::bind(self, action), ui::ControlEvents::TouchUpInside);
        bar->addSubview(button);
    };
    item("Prev", 5, &QivOrderRefundViewController::prevTextField);
    item("Next", 70, &QivOrderRefundViewController::nextTextField);
    item("Done", w - 65, &QivOrderRefundViewController::textFieldDone);
    refuseview->pricetextField->setInputAccessoryView(bar);
    refuseview->textView->setInputAccessoryView(bar);
}

void QivOrderRefundViewController::backButtonClicked() { popScreen(*this); }

void QivOrderRefundViewController::closeKeyBoard() {
    refuseview->pricetextField->resignFirstResponder();
    refuseview->textView->resignFirstResponder();
}

// Built anew on each call, so it follows the amount field's current enabled state. The description
// is always in it, so the list is never empty.
std::vector<std::shared_ptr<ui::View>> QivOrderRefundViewController::inputViews() const {
    std::vector<std::shared_ptr<ui::View>> views;
    // A disabled amount takes no text: the focus passes it by.
    if (refuseview->pricetextField->isEnabled()) views.push_back(refuseview->pricetextField);
    views.push_back(refuseview->textView);
    return views;
}

// Steps through the input views as a ring. Adding n before the remainder keeps the index from
// going negative: with two views, stepping back from the first gives (0 - 1 + 2) % 2 = 1, the
// second. With one view the result is 0 and the focus stays.
void QivOrderRefundViewController::moveFocus(int step) {
    const auto views = inputViews();
    auto focused = view()->findFirstResponder();
    auto it = std::find_if(views.begin(), views.end(),
                           [&](const auto& v) { return std::static_pointer_cast<ui::Responder>(v) == focused; });
    // The focus is on nothing, or on a view outside the form: there is no place to step from.
    if (it == views.end()) return;
    const int n = static_cast<int>(views.size());
    const int i = static_cast<int>(it - views.begin());
    views[static_cast<std::size_t>((i + step + n) % n)]->becomeFirstResponder();
}

void QivOrderRefundViewController::nextTextField() { moveFocus(1); }

void QivOrderRefundViewController::prevTextField() { moveFocus(-1); }

void QivOrderRefundViewController::textFieldDone() {
    if (auto focused = view()->findFirstResponder()) focused->resignFirstResponder();
}

bool QivOrderRefundViewController::textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range,
                                                                          const std::string& replacement) {
    // An empty replacement is a deletion, which is let through.
    if (replacement.empty()) return true;
    // A point is taken only while the text has none. Pasting "1.5" in one go fails the digits test
    // below, as it mixes the two. The number of decimals is not limited here; plainAmount does
    // that on submitting.
    if (replacement == ".") return field.text().find('.') == std::string::npos;
    return replacement.find_first_not_of("0123456789") == std::string::npos;
}

void QivOrderRefundViewController::textFieldDidEndEditing(ui::TextField& field) {
    if (!orderModel_ || field.text().empty()) return;
    // Compared in fen: an amount equal to the order's is not more than it.
    auto amount = Money::fromYuan(field.text());
    // Text that can't be read as money is left as typed, for checkedAmount to refuse. For an order
    // of 10000 fen, typing 120 gives 12000 fen, so the alert shows and the field goes back to the
    // order's amount.
    if (!amount.ok() || amount.value().fen() <= orderModel_->order_amount.fen()) return;
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("提示", kTooMuchText, {}, std::string("确定"), {});
    alert->show();
    field.setText(orderModel_->order_amount.yuanText());
}

bool QivOrderRefundViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

bool QivOrderRefundViewController::textView_shouldChangeTextInRange(ui::TextView& textView, base::text::Range,
                                                                    const std::string& replacement) {
    // Only a replacement that is exactly one line break counts as the return key and ends editing;
    // longer text containing line breaks is accepted.
    if (replacement != "\n") return true;
    textView.resignFirstResponder();
    return false;
}

// Needs a non-null orderModel_, which submitBtClicked makes sure of first. Fills `why` only when
// it returns nothing.
std::optional<Money> QivOrderRefundViewController::checkedAmount(std::string& why) const {
    const std::string& text = refuseview->pricetextField->text();
    std::optional<Money> amount;
    // The format is checked before converting, so a third decimal is refused here. A failed
    // conversion also leaves the amount empty and gets the same message.
    if (plainAmount(text)) {
        if (auto read = Money::fromYuan(text)) amount = read.value();
    }
    if (!amount) {
        why = "请输入正确的退款金额";
    } else if (amount->fen() <= 0) {
        // "0" and "0.00" are well formed, so they get as far as this and stop here.
        why = "退款金额必须大于0";
    } else if (amount->fen() > orderModel_->order_amount.fen()) {
        why = kTooMuchText;
    } else {
        return amount;
    }
    return std::nullopt;
}

// The checks run in order and the first that fails shows its message and returns, so no request is
// made until all of them pass.
void QivOrderRefundViewController::submitBtClicked() {
    if (!orderModel_ || !refuseview) return;
    const std::string amountText = refuseview->pricetextField->text();
    const std::string reason = refuseview->textView->text();
    // Returns void, which lets each check below show its text and leave in one statement.
    auto say = [this](const std::string& text) { HUDHelper::addHUDInView(view(), text, kCheckSeconds); };
    if (amountText.empty()) return say("请输入退款金额");
    if (reason.empty()) return say("请输入问题描述");
    std::string why;
    const auto amount = checkedAmount(why);
    if (!amount) return say(why);
    auto self = weakSelf<QivOrderRefundViewController>();
    auto start = RequestHUD::spinner(self, "操作中。。。");
    // Runs the pop as part of the success callback, so the screen stays open, with its input, when
    // the request fails.
    auto made = RequestHUD::hidingSpinner(self, [](QivOrderRefundViewController& s, const std::string&) { popScreen(s); });
    const auto key = DataStore::curMemberKey();
    // The same two states that titleOfState names: 20 asks for the money only, 30 for a return of
    // goods. In other states nothing is sent.
    switch (orderModel_->order_state) {
        case 20:
            RefundReturnModel::add_refund_allWithkey(key, orderModel_->order_id, *amount, reason, start, made,
                                                     RequestHUD::failureText(self));
            break;
        case 30:
            RefundReturnModel::add_refund_goodsWithkey(key, orderModel_->order_id, 0, *amount, reason, start, made,
                                                       RequestHUD::failureText(self));
            break;
        default:
            break;
    }
}
