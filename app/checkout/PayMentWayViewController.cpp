/*
 * Shows the payment methods and acts on a tap in one of two ways, depending on whether pyblock is
 * set. viewDidLoad builds the table, puts the amount above it when an order is to be paid, and
 * loads the methods into arr, which the table's callbacks read. In paying mode a tap goes through
 * pay to QivPayment, whose outcome comes back to payEnded and from there leads either to paid or
 * to showUnpaidOrders. pyblock or curMom should be set before the view loads, because the header
 * is decided there once.
 */
#include "app/checkout/PayMentWayViewController.hpp"

#include <algorithm>

#include "app/QivCore/QivFunction.hpp"
#include "app/checkout/PayMentWayTableViewCell.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/PaymentModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Window.hpp"

void PayMentWayViewController::init() {
    ui::ViewController::init();
    setTitle("支付方式");
}

void PayMentWayViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::fromRGB(240, 240, 240));
    mainTableView = ui::makeView<ui::TableView>(root->bounds());
    mainTableView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    mainTableView->registerClass<PayMentWayTableViewCell>(PayMentWayTableViewCell::kIdentifier);
    mainTableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    mainTableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    mainTableView->setBounces(false);
    // No separators under the last method.
    mainTableView->setTableFooterView(ui::makeView({0, 0, 0, 0}));
    root->addSubview(mainTableView);
    // A pick block wins over an order: with both set, no amount is shown, just as a tap then only
    // chooses.
    if (!pyblock && curMom) mainTableView->setTableHeaderView(amountHeader());
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(weakSelf<PayMentWayViewController>(), &PayMentWayViewController::backBtnClick)));
    loadList();
}

// With a yuanText of 12.50 the text is "支付金额:￥12.50"; settlesOthers adds a second line, for which
// amountLabel allows two lines.
std::string PayMentWayViewController::amountText(const OrderModel& order, bool settlesOthers) {
    std::string text = "支付金额:￥" + order.api_pay_amount.yuanText();
    if (settlesOthers) text += "\n含同一次下单的其他订单";
    return text;
}

// One pay number covers every order placed together: paying this order pays
// the others still unpaid under it too, so the member is told before choosing
// a method. The buyer's unpaid orders say which those are; how the balance
// and a voucher were shared out over them says nothing of it.
void PayMentWayViewController::lookForOrdersPaidTogether(int page) {
    // Without a pay number there is nothing to compare: an empty pay_sn would match every other
    // order that has none.
    if (!curMom || curMom->pay_sn.empty()) return;
    OrderModel::order_listWithkey(
        DataStore::curMemberKey(), kUnpaidOrderState, page, {},
        base::bind(weakSelf<PayMentWayViewController>(),
                   [page](PayMentWayViewController& s, const std::vector<OrderModelPtr>& orders) {
                       // The answer comes later, so the order and the label are checked again
                       // before either is used.
                       if (!s.curMom || !s.amountLabel) return;
                       const bool other =
                           std::any_of(orders.begin(), orders.end(), [&](const OrderModelPtr& o) {
                               // The order being paid may itself be in the list, hence the test on
                               // order_id. Paying order 41, an order 42 with the same pay_sn
                               // counts as another, while 41 alone does not.
                               return o && o->pay_sn == s.curMom->pay_sn && o->order_id != s.curMom->order_id;
                           });
                       if (other) {
                           s.amountLabel->setText(amountText(*s.curMom, true));
                       } else if (!orders.empty() && page < kMostUnpaidPagesRead) {
                           // The search goes on one page at a time and ends at the first match, at
                           // an empty page or after page 5: with no match on page 4 it asks for
                           // page 5, and there 5 < 5 is false. If a request fails, the amount
                           // stays without the note.
                           s.lookForOrdersPaidTogether(page + 1);
                       }
                   }),
        {});
}

// Needs mainTableView for the width and a curMom that is not null, since it dereferences both;
// viewDidLoad sees to that before calling.
std::shared_ptr<ui::View> PayMentWayViewController::amountHeader() {
    const double width = mainTableView->bounds().width();
    auto header = ui::makeView({0, 0, width, kAmountHeight});
    header->setBackgroundColor(gfx::Color::white());
    amountLabel = ui::makeView<ui::Label>({15, 0, width - 30, kAmountHeight});
    amountLabel->setNumberOfLines(2);
    amountLabel->setFont(gfx::Font::system(15));
    amountLabel->setTextColor(gfx::Color::fromRGB(53, 53, 53));
    amountLabel->setText(amountText(*curMom, false));
    header->addSubview(amountLabel);
    // Started only when amountLabel exists, because the handler gives up without it. The plain
    // amount shows meanwhile and is rewritten only if another order is found.
    lookForOrdersPaidTogether(1);
    return header;
}

void PayMentWayViewController::loadList() {
    PaymentModel::payment_listWithKey(DataStore::curMemberKey(), {},
                                      base::bind(weakSelf<PayMentWayViewController>(),
                                                 [](PayMentWayViewController& s, const PaymentModelList& methods) {
                                                     // The methods are stored before the reload, as the
                                                     // table reads its row count and cells from arr.
                                                     s.arr = methods;
                                                     s.mainTableView->reloadData();
                                                 }),
                                      {});
}

std::shared_ptr<ui::TableViewCell> PayMentWayViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<PayMentWayTableViewCell>(PayMentWayTableViewCell::kIdentifier, indexPath);
    cell->bindPayModelWithPm(arr[indexPath.row]);
    return cell;
}

std::optional<double> PayMentWayViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                  const ui::IndexPath&) {
    return PayMentWayTableViewCell::kRowHeight;
}

void PayMentWayViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    // A shared pointer of its own keeps the method alive through the tap, even if arr is replaced
    // meanwhile.
    auto method = arr[indexPath.row];
    if (pyblock) {
        // The block is called before the picker is popped, so the checkout already has its method
        // when it shows again.
        pyblock(method);
        if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
        return;
    }
    // While a payment is being prepared further taps are ignored, so a double tap does not start a
    // second one.
    if (curMom && method && !QivPayment::isPreparing()) pay(*method);
}

// Expects curMom to be set, which the tap handler checks. The payment is named after the order's
// first goods entry; with no goods, or a null first entry, the name stays empty.
void PayMentWayViewController::pay(const PaymentModel& method) {
    std::string name;
    if (!curMom->extend_order_goods.empty() && curMom->extend_order_goods.front()) {
        name = curMom->extend_order_goods.front()->goods_name;
    }
    // The outcome returns through a weak reference, so payEnded is not run on a picker that is
    // gone.
    QivPayment::pay(method.payment_code, {curMom->pay_sn, curMom->order_sn}, curMom->api_pay_amount, name,
                    sharedSelf<ui::ViewController>(),
                    base::bind(weakSelf<PayMentWayViewController>(), &PayMentWayViewController::payEnded));
}

void PayMentWayViewController::payEnded(const QivPayment::Outcome& outcome) {
    // Whatever is not paid, for whatever reason, takes the second path, and the outcome is passed
    // on so that the member can be told which it was.
    if (outcome.isPaid()) {
        paid();
    } else {
        showUnpaidOrders(*this, outcome);
    }
}

void PayMentWayViewController::paid() {
    // The outcome is told whether or not there is a navigation controller to pop.
    QivPayment::tell(QivPayment::Outcome::paid());
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

void PayMentWayViewController::showUnpaidOrders(ui::ViewController& payer, const QivPayment::Outcome& outcome) {
    auto nav = payer.navigationController();
    // Pushing needs both the list screen and a navigation controller. If either is missing the
    // push is skipped, yet the outcome is still told below.
    if (auto orders = ScreenDirectory::shared().buyerOrders(); orders && nav) {
        // The flag is read at the push, so it has to be set before it.
        orders->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(orders, true);
    }
    QivPayment::tell(outcome);
}

void PayMentWayViewController::backBtnClick() {
    auto nav = navigationController();
    if (!nav) return;
    // Choosing for a checkout, back leads to that checkout: it may hold a
    // placed order waiting to be paid.
    if (pyblock) {
        nav->popViewControllerAnimated(true);
    } else {
        nav->popToRootViewControllerAnimated(true);
    }
}
