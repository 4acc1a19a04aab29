/*
 * Runs a tabbed, paged list of orders and refund requests and carries out what their footers ask
 * for. A tab tap sets orderState and state, empties both arrays and starts the matching PagedList;
 * the reply ends the refresh and updates the notice. The table's callbacks read whichever array
 * orderState selects. A footer tap stores its record in curOm or curRm, then pushes a screen or
 * raises an alert whose tag names the pending action. Confirming leads to act, which sends the
 * request; success removes the record, except that sending goods back reloads the refunds.
 */
#include "app/orders/QivBuyerOrderMangeViewController.hpp"

#include <algorithm>

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/orders/OrderListPaging.hpp"
#include "app/orders/OrderSectionHeader.hpp"
#include "app/orders/QivBuyerOrderTableViewCell.hpp"
#include "app/orders/QivEvaluateViewController.hpp"
#include "app/orders/QivOrderRefundViewController.hpp"
#include "app/orders/QivOrderTraceViewController.hpp"
#include "app/orders/QivPublishOrderDetailViewController.hpp"
#include "app/widgets/ListNotice.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Screen.hpp"

namespace {

constexpr const char* kOrderListBusyText = "请求数据中";
constexpr double kOrderActionSeconds = 1.5;
// Also the wait before sendBackViewNumWith reloads the list, so a change here moves both the
// message and the reload.
constexpr double kRefundActionSeconds = 1.0;

base::Value orderTabs() {
    auto tab = [](const char* title, const char* image) {
        return base::Value{{"title", title},
                           {"img", std::string(image) + ".png"},
                           {"selectedimg", std::string(image) + "1.png"}};
    };
    return base::Value::array({tab("未付款", "fukuan"), tab("待发货", "gift"), tab("已发货", "wuliu"),
                               tab("已完成", "end"), tab("退款单", "tuikuan")});
}

// A refund request's title: the first rule that holds.
struct RefundTitleRule {
    bool (*holds)(const RefundReturnModel&);
    const char* title;
};

// Order matters where rules overlap. A finished return with seller_state 2, refund_type 2,
// goods_state 4 and refund_state 3 fits both "已完成" and the last rule; it reads as finished because
// that rule stands earlier. A new rule belongs above any broader one that would also hold.
const RefundTitleRule kRefundTitleRules[] = {
    {[](const RefundReturnModel& r) { return r.seller_state == 1; }, "等待卖家处理"},
    {[](const RefundReturnModel& r) { return r.seller_state == 2 && r.refund_type == 1 && r.refund_state == 2; },
     "卖家已同意,等待退款"},
    {[](const RefundReturnModel& r) { return r.refund_state == 3 && r.seller_state == 2; }, "已完成"},
    {[](const RefundReturnModel& r) { return r.seller_state == 2 && r.goods_state == 1 && r.refund_type == 2; },
     "卖家已同意,等待寄回商品"},
    {[](const RefundReturnModel& r) { return r.seller_state == 3 && r.refund_state == 3; },
     "卖家已拒绝,仲裁请电话联系客服申述"},
    {[](const RefundReturnModel& r) { return r.seller_state == 2 && r.goods_state == 2 && r.refund_type == 2; },
     "等待卖家收货"},
    {[](const RefundReturnModel& r) { return r.seller_state == 2 && r.goods_state == 4 && r.refund_type == 2; },
     "卖家已收货,等待退款"},
};

}  // namespace

void QivBuyerOrderMangeViewController::init() {
    ui::ViewController::init();
    setTitle("我的订单");
}

// Matches exact values, unlike the footer's ranges of ten, so 25 gives no title, and neither does
// the 50 that the refund tab sets.
std::string QivBuyerOrderMangeViewController::orderHeaderTitle(int state) {
    switch (state) {
        case 10: return "买家未付款";
        case 20: return "等待发货";
        case 30: return "已发货";
        case 40: return "已完成";
        default: return "";
    }
}

// Requests that fit no rule get an empty title: seller_state 3 with refund_state 2, for instance,
// since the refusal rule also wants refund_state 3.
std::string QivBuyerOrderMangeViewController::refundHeaderTitle(const RefundReturnModel& refund) {
    for (const auto& rule : kRefundTitleRules) {
        if (rule.holds(refund)) return rule.title;
    }
    return "";
}

// Sets state to 10, the partner of the orderState 0 that viewDidLoad assigns just before. The two
// have to move together: order requests send state, while the table picks its array by orderState.
void QivBuyerOrderMangeViewController::createData() {
    state = 10;
    orderArray.clear();
    refundArray_.clear();
}

void QivBuyerOrderMangeViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto self = weakSelf<QivBuyerOrderMangeViewController>();
    view()->setBackgroundColor(gfx::Color::white());
    // The frames below already allow for the bars, so an automatic inset would push the rows down
    // a second time.
    setAutomaticallyAdjustsScrollViewInsets(false);
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivBuyerOrderMangeViewController::back)));
    orderState = 0;
    createData();

    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    tabView_ = std::make_shared<OrderTabView>();
    tabView_->initWithFrame({0, 64, view()->bounds().width(), kTabBarHeight}, orderTabs());
    tabView_->setBackgroundColor(gfx::Color::white());
    tabView_->setDelegate(weakSelf<OrderTabViewDelegate>());
    view()->addSubview(tabView_);

    const double top = tabView_->frame().maxY();
    tableView_ = std::make_shared<ui::TableView>();
    // The table takes what is left under the tabs. With the tab bar at 64 and 50 high, top is 114,
    // and a screen 667 high leaves the table 553.
    tableView_->initWithFrame_style({0, top, screen.width(), screen.height() - top}, ui::TableViewStyle::Grouped);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setShowsHorizontalScrollIndicator(false);
    tableView_->setBackgroundColor(gfx::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setTableFooterView(ui::makeView());
    // Has to be registered before the table asks for its first cell, because
    // tableView_cellForRowAtIndexPath dequeues by this identifier.
    tableView_->registerClass<QivBuyerOrderTableViewCell>(QivBuyerOrderTableViewCell::kIdentifier);
    tableView_->setDataSource(weakSelf<ui::TableViewDataSource>());
    tableView_->setDelegate(weakSelf<ui::TableViewDelegate>());
    tableView_->setRefreshHeader(
        ui::RefreshHeader::headerWithRefreshingBlock(base::bind(self, &QivBuyerOrderMangeViewController::reloadShownTab)));
    // The tab is checked when the pull happens, not when the footer is made, because one refresh
    // footer serves both kinds of list.
    tableView_->setRefreshFooter(ui::RefreshFooter::footerWithRefreshingBlock(base::bind(self, [](QivBuyerOrderMangeViewController& s) {
        if (s.orderState == kRefundTab) {
            s.pullUpBuyerRefundRequest();
        } else {
            s.pullUpBuyerOrderRequest();
        }
    })));
    view()->addSubview(tableView_);
    // Must be done before the first reload. That one comes from viewWillAppear; nothing is
    // requested while the view loads.
    setUpPaging();
    // Back in front after the member was elsewhere (a seller may have
    // answered meanwhile): the shown tab says what changed.
    base::NotificationCenter::defaultCenter().addObserver(
        sharedSelf<QivBuyerOrderMangeViewController>(), ui::Application::kWillEnterForegroundNotification,
        base::bind(self, [](QivBuyerOrderMangeViewController& s, const base::Notification&) {
            // A screen that isn't visible can skip this, since viewWillAppear reloads the tab when
            // it shows again.
            if (s.isVisible()) s.reloadShownTab();
        }));
}

// Gives both lists the same rules and the same arrival and failure handlers; they differ in what
// they fetch. Each PagedList was tied to its array where the members are declared, which is why
// listArrived takes no items and just redraws from the arrays.
void QivBuyerOrderMangeViewController::setUpPaging() {
    auto self = weakSelf<QivBuyerOrderMangeViewController>();
    const PagedListRules rules = order_paging::rules();
    // Both outcomes of a request pass through this wrapper, so success and failure reach the paged
    // list by the same route.
    auto ended = [self](auto done) { return order_paging::afterSpinner(self, std::move(done)); };
    orderPaging_.setUp(self, rules,
                       base::bind(self, [ended, self](QivBuyerOrderMangeViewController& s, int page,
                                                QivListBlock<OrderModel> done, QivFaileBlock failed) {
                           // The member key and state are read when a page is requested, not when
                           // paging is set up. Later pages therefore follow the current tab, and
                           // state has to be set before reload is called.
                           OrderModel::order_listWithkey(DataStore::curMemberKey(), s.state, page,
                                                         RequestHUD::spinner(self, order_paging::kBusyText),
                                                         ended(std::move(done)), ended(std::move(failed)));
                       }),
                       base::bind(self, &QivBuyerOrderMangeViewController::listArrived),
                       base::bind(self, &QivBuyerOrderMangeViewController::listFailed));
    refundPaging_.setUp(self, rules,
                        base::bind(self, [ended, self](QivBuyerOrderMangeViewController&, int page,
                                                 QivListBlock<RefundReturnModel> done, QivFaileBlock failed) {
                            // No state is sent: refund requests of different stages share one
                            // list, and the section header tells them apart.
                            RefundReturnModel::member_refund_listWithkey(
                                DataStore::curMemberKey(), page,
                                RequestHUD::spinner(self, kOrderListBusyText),
                                ended(std::move(done)), ended(std::move(failed)));
                        }),
                        base::bind(self, &QivBuyerOrderMangeViewController::listArrived),
                        base::bind(self, &QivBuyerOrderMangeViewController::listFailed));
}

// Also makes the first load after viewDidLoad. Each appearance starts again at the first page, so
// pages pulled up earlier have to be pulled up again.
void QivBuyerOrderMangeViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
    // Back from a payment, a refund request or an evaluation: the tab shows what changed.
    reloadShownTab();
}

void QivBuyerOrderMangeViewController::reloadShownTab() {
    if (orderState == kRefundTab) {
        pullDownBuyerRefundRequest();
    } else {
        pullDownBuyerOrderRequest();
    }
}

// Without a navigation controller there is nothing to pop, and the tap is ignored.
void QivBuyerOrderMangeViewController::back() {
    auto nav = navigationController();
    if (!nav) return;
    if (backTag == 3) {
        nav->popViewControllerAnimated(true);
    } else {
        nav->popToRootViewControllerAnimated(true);
    }
}

// Both fields are set before the request, since the pull-down methods redraw the table at once by
// orderState and the order request sends state. Tag 2 gives state 30 and loads shipped orders; tag
// 4 gives 50, which no request uses, and loads refunds.
void QivBuyerOrderMangeViewController::statusButtonClickedWithTag(int tag) {
    orderState = tag;
    state = tag * 10 + 10;
    if (tag > 3) {
        pullDownBuyerRefundRequest();
    } else {
        pullDownBuyerOrderRequest();
    }
}

// A first page empties the list at once, and every reply of the other kind
// or of an earlier tab still out is dropped when it comes.
void QivBuyerOrderMangeViewController::pullDownBuyerOrderRequest() {
    ListNotice::hide(*tableView_);
    refundPaging_.reset();
    orderArray.clear();
    refundArray_.clear();
    // Redrawn straight after clearing, so the table's section count matches the empty arrays. Left
    // with the old count, it could ask for a row that is gone, and the at() calls in
    // tableView_cellForRowAtIndexPath would throw.
    tableView_->reloadData();
    orderPaging_.reload();
}

void QivBuyerOrderMangeViewController::pullUpBuyerOrderRequest() { orderPaging_.loadNextPage(); }

// The counterpart of pullDownBuyerOrderRequest with the two lists swapped. It leaves orderState
// and state untouched; selecting the tab is up to the caller.
void QivBuyerOrderMangeViewController::pullDownBuyerRefundRequest() {
    ListNotice::hide(*tableView_);
    orderPaging_.reset();
    orderArray.clear();
    refundArray_.clear();
    tableView_->reloadData();
    refundPaging_.reload();
}

void QivBuyerOrderMangeViewController::pullUpBuyerRefundRequest() { refundPaging_.loadNextPage(); }

// The two lists count their pages separately, so the number can jump when the tab changes.
int QivBuyerOrderMangeViewController::page() const {
    return orderState == kRefundTab ? refundPaging_.nextPage() : orderPaging_.nextPage();
}

// Ends both ends of the table, because the reply handlers aren't told whether a pull down, a pull
// up or a tab tap began the request.
void QivBuyerOrderMangeViewController::endfresh() {
    tableView_->refreshHeader()->endRefreshing();
    tableView_->refreshFooter()->endRefreshing();
}

// The arrays are already up to date here, so neither argument is needed. A successful but empty
// reply ends in the "no orders" or "no refunds" notice.
void QivBuyerOrderMangeViewController::listArrived(int, bool) {
    endfresh();
    tableView_->reloadData();
    showNotice(false);
}

// The table isn't redrawn: when a later page fails, the rows already listed stay in place.
void QivBuyerOrderMangeViewController::listFailed(const base::Error&) {
    endfresh();
    showNotice(true);
}

// Listed rows win over everything, so a failure with rows present passes an empty text. For an
// empty list, failure is tested before the tab: a refund list that couldn't load says so instead
// of claiming there are no refunds.
void QivBuyerOrderMangeViewController::showNotice(bool failed) {
    const bool empty = orderState == kRefundTab ? refundArray_.empty() : orderArray.empty();
    const char* text = !empty ? "" : failed ? ListNotice::kLoadFailed
                                 : orderState == kRefundTab ? ListNotice::kNoRefunds
                                                            : ListNotice::kNoOrders;
    ListNotice::show(*tableView_, text);
}

int QivBuyerOrderMangeViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(orderState == kRefundTab ? refundArray_.size() : orderArray.size());
}

// A section past the end reports 0 rows. A negative one becomes a huge index in the cast and fails
// the same test.
int QivBuyerOrderMangeViewController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    const auto index = static_cast<std::size_t>(section);
    if (orderState == kRefundTab) {
        return index < refundArray_.size() ? static_cast<int>(refundArray_[index]->extend_order_goods.size()) : 0;
    }
    return index < orderArray.size() ? static_cast<int>(orderArray[index]->extend_order_goods.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> QivBuyerOrderMangeViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<QivBuyerOrderTableViewCell>(QivBuyerOrderTableViewCell::kIdentifier,
                                                                          indexPath);
    // Reads the array that the section and row counts came from. An index out of range throws here
    // instead of giving an empty cell, so changes to the arrays must be followed by reloadData.
    const auto section = static_cast<std::size_t>(indexPath.section);
    const GoodsModelList& goods = orderState == kRefundTab ? refundArray_.at(section)->extend_order_goods
                                                           : orderArray.at(section)->extend_order_goods;
    if (const auto& line = goods.at(static_cast<std::size_t>(indexPath.row))) cell->bindGoodsModelWithGm(*line);
    return cell;
}

std::optional<double> QivBuyerOrderMangeViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                         const ui::IndexPath&) {
    return QivBuyerOrderTableViewCell::kHeight;
}

std::optional<double> QivBuyerOrderMangeViewController::tableView_heightForHeaderInSection(ui::TableView&, int) {
    return kHeaderHeight;
}

std::optional<double> QivBuyerOrderMangeViewController::tableView_heightForFooterInSection(ui::TableView&, int) {
    return kFooterHeight;
}

// Orders on one tab share a title, taken from the tab's state, whereas a refund title is worked
// out for each request. A section past the end still gets a header, with both texts empty.
std::shared_ptr<ui::View> QivBuyerOrderMangeViewController::tableView_viewForHeaderInSection(ui::TableView&,
                                                                                            int section) {
    const double w = ui::Screen::mainScreen().bounds().width();
    const auto index = static_cast<std::size_t>(section);
    std::string title, number;
    if (orderState == kRefundTab) {
        if (index < refundArray_.size()) {
            title = refundHeaderTitle(*refundArray_[index]);
            number = "订单编号:" + refundArray_[index]->order_sn;
        }
    } else if (index < orderArray.size()) {
        title = orderHeaderTitle(state);
        number = "订单编号:" + orderArray[index]->order_sn;
    }
    return order_header::make(w, title, number);
}

// Makes a new footer on each call and binds it to the section's record. Its block holds this
// screen weakly, as the screen owns the table that shows the footer and a strong reference could
// keep both alive.
std::shared_ptr<ui::View> QivBuyerOrderMangeViewController::tableView_viewForFooterInSection(ui::TableView&,
                                                                                            int section) {
    const double w = ui::Screen::mainScreen().bounds().width();
    const auto index = static_cast<std::size_t>(section);
    auto self = weakSelf<QivBuyerOrderMangeViewController>();
    std::shared_ptr<ui::View> made;
    if (orderState == kRefundTab) {
        auto footer = ui::makeView<QivBuyerRefundFooterView>({0, 0, w, kFooterHeight});
        if (index < refundArray_.size()) footer->bindRefundModelWithRm(refundArray_[index]);
        footer->bindBuyerRefundBtnClickWithBlock(base::bind(
            self, [](QivBuyerOrderMangeViewController& s, const RefundReturnModelPtr& refund, int action) {
                // Stored before the handler runs, because an alert raised there is answered later
                // and act then finds the request through curRm.
                s.curRm = refund;
                s.refundBtnClickWithModel(refund, action);
            }));
        made = footer;
    } else {
        auto footer = ui::makeView<QivBuyerOrderFooterView>({0, 0, w, kFooterHeight});
        // Passes the tab's state, so at 30 the footers offer 查看物流, 确认收货 and 退货 whatever the order
        // itself says.
        if (index < orderArray.size()) footer->bindOrderModelWithOm(orderArray[index], state);
        footer->bindOrderBtnClickWithBlock(
            base::bind(self, [](QivBuyerOrderMangeViewController& s, const OrderModelPtr& order, int action) {
                s.curOm = order;
                s.orderBtnClickWithModel(order, action);
            }));
        made = footer;
    }
    // Held weakly: the table decides how long a footer lives, and this map merely finds it again.
    // A newer footer for the same section replaces the older entry.
    footers_[section] = made;
    return made;
}

// Null if no footer was made for the section, if it has been released, or if the last one made
// there was a refund footer, which the cast rejects.
std::shared_ptr<QivBuyerOrderFooterView> QivBuyerOrderMangeViewController::orderFooter(int section) const {
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : std::dynamic_pointer_cast<QivBuyerOrderFooterView>(it->second.lock());
}

std::shared_ptr<QivBuyerRefundFooterView> QivBuyerOrderMangeViewController::refundFooter(int section) const {
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : std::dynamic_pointer_cast<QivBuyerRefundFooterView>(it->second.lock());
}

void QivBuyerOrderMangeViewController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                        const ui::IndexPath& indexPath) {
    // Refund rows open nothing; their choices are in the footer.
    if (orderState == kRefundTab) return;
    const auto index = static_cast<std::size_t>(indexPath.section);
    if (index >= orderArray.size()) return;
    auto detail = ui::makeController<QivPublishOrderDetailViewController>();
    detail->setHidesBottomBarWhenPushed(true);
    // The detail screen is told the tab's state too, in keeping with the header and footer the
    // buyer tapped under.
    detail->setState(state);
    detail->setPayable(true);
    detail->setModel(orderArray[index]);
    detail->hideConsigneeOfVideoOrder();
    pushScreen(*this, detail);
}

// The tag is how the answer finds its action, as alertView_clickedButtonAtIndex casts it back. It
// takes PendingAction values, which are numbered apart from the footers' codes: deleting an order
// is 8 in the footer and 2 here.
void QivBuyerOrderMangeViewController::confirm(const std::string& message, PendingAction action) {
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("提示", message, weakSelf<ui::AlertViewDelegate>(), std::string("取消"), {"确定"});
    alert->setTag(action);
    alert->show();
}

// Cancelling, confirming receipt and deleting ask first and are sent later by act. The other
// choices hand over to a screen of their own, and viewWillAppear reloads the tab on the way back.
// A null order or unknown code does nothing.
void QivBuyerOrderMangeViewController::orderBtnClickWithModel(const OrderModelPtr& order, int action) {
    if (!order) return;
    switch (action) {
        case QivBuyerOrderFooterView::kCancelOrder:
            confirm("您确定要取消订单吗?", kCancelOrder);
            break;
        case QivBuyerOrderFooterView::kPay:
            payMentVc = ScreenDirectory::shared().payOrder(order);
            pushScreen(*this, payMentVc);
            break;
        case QivBuyerOrderFooterView::kRefund:
        // Refund and return open the same screen with just the order; which of the two buttons was
        // tapped isn't passed on.
        case QivBuyerOrderFooterView::kReturnGoods: {
            auto request = std::make_shared<QivOrderRefundViewController>();
            request->initWithOrderModel(order);
            request->setHidesBottomBarWhenPushed(true);
            pushScreen(*this, request);
            break;
        }
        case QivBuyerOrderFooterView::kViewLogistics: {
            auto trace = std::make_shared<QivOrderTraceViewController>();
            trace->initWithOrderModel(order);
            pushScreen(*this, trace);
            break;
        }
        case QivBuyerOrderFooterView::kConfirmReceipt:
            confirm("您确定已经收到货了吗?", kConfirmReceipt);
            break;
        case QivBuyerOrderFooterView::kEvaluate: {
            auto evaluate = std::make_shared<QivEvaluateViewController>();
            evaluate->init();
            evaluate->setOrder_id(order->order_id);
            pushScreen(*this, evaluate);
            break;
        }
        case QivBuyerOrderFooterView::kDelete:
            confirm("您确定要删除订单吗?", kDeleteOrder);
            break;
        default:
            break;
    }
}

// All three choices raise an alert, and nothing is sent until act runs on its answer.
void QivBuyerOrderMangeViewController::refundBtnClickWithModel(const RefundReturnModelPtr& refund, int action) {
    if (!refund) return;
    switch (action) {
        case QivBuyerRefundFooterView::kCancelRefund:
            confirm("您确定要取消退款吗?", kCancelRefund);
            break;
        // Builds its own alert because confirm has no text field. The tag still leads to act,
        // which reads what was typed.
        case QivBuyerRefundFooterView::kSendBack: {
            auto alert = std::make_shared<ui::AlertView>();
            alert->initWithTitle("寄回商品", "请您填写快递名称及运单号 ", weakSelf<ui::AlertViewDelegate>(),
                                 std::string("取消"), {"确定"});
            alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
            alert->setTag(kSendBack);
            alert->show();
            break;
        }
        case QivBuyerRefundFooterView::kDelete:
            confirm("您确定要删除退款/货记录吗?", kDeleteRefund);
            break;
        default:
            break;
    }
}

void QivBuyerOrderMangeViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // Index 0 is 取消 and 1 is 确定, the first title after it, so backing out sends nothing.
    if (buttonIndex != 1) return;
    act(static_cast<PendingAction>(alert.tag()), alert);
}

// Clearing comes first so that no spinner or older message stays beside the new text; in the
// opposite order the new message would be hidden too.
void QivBuyerOrderMangeViewController::acted(const std::string& text, double seconds) {
    HUDHelper::hideAllHUDsForView(view(), false);
    HUDHelper::addHUDInView(view(), text, seconds);
}

// Erases by pointer, not by order number. An order object that has left the list meanwhile, say
// after a tab change, matches nothing, and the other rows stay. Taking out the last order brings
// up the empty notice, which is why showNotice follows.
void QivBuyerOrderMangeViewController::removeOrder(const OrderModelPtr& order) {
    std::erase(orderArray, order);
    tableView_->reloadData();
    showNotice(false);
}

void QivBuyerOrderMangeViewController::removeRefund(const RefundReturnModelPtr& refund) {
    std::erase(refundArray_, refund);
    tableView_->reloadData();
    showNotice(false);
}

// Sends what the alert confirmed. The success replies are built first, around copies of curOm and
// curRm, and the switch then picks the request.
void QivBuyerOrderMangeViewController::act(PendingAction action, ui::AlertView& alert) {
    auto self = weakSelf<QivBuyerOrderMangeViewController>();
    const auto key = DataStore::curMemberKey();
    auto start = RequestHUD::spinner(self, kOrderListBusyText);
    // The record acted on is the one the tapped footer carried, whatever is
    // tapped while the request is out.
    const OrderModelPtr order = curOm;
    const RefundReturnModelPtr refund = curRm;
    // Makes the success reply for the three order actions: the message, then the removal.
    // Confirming receipt takes the order off the list just as cancelling and deleting do.
    auto orderDone = [self, order](const char* text) {
        return RequestHUD::hidingSpinner(self, [text, order](QivBuyerOrderMangeViewController& s, const std::string&) {
            s.acted(text, kOrderActionSeconds);
            s.removeOrder(order);
        });
    };
    // Takes the duration as well, since cancelling a refund shows its message for 1.5 seconds and
    // deleting one for 1.0.
    auto refundDone = [self, refund](const char* text, double seconds) {
        return RequestHUD::hidingSpinner(
            self, [text, seconds, refund](QivBuyerOrderMangeViewController& s, const std::string&) {
                s.acted(text, seconds);
                s.removeRefund(refund);
            });
    };
    switch (action) {
        case kCancelOrder:
            // Stops before order_id is read from a null record; the cases below guard themselves
            // in the same way.
            if (!order) return;
            OrderModel::order_cancelWithkey(key, order->order_id, start, orderDone("取消订单成功"),
                                            RequestHUD::failureText(self, kOrderActionSeconds));
            break;
        case kDeleteOrder:
            if (!order) return;
            OrderModel::member_deleteWithkey(key, order->order_id, start, orderDone("删除成功"),
                                             RequestHUD::failureText(self, kOrderActionSeconds));
            break;
        case kConfirmReceipt:
            if (!order) return;
            OrderModel::order_receiveWithkey(key, order->order_id, start, orderDone("确认收货成功"),
                                             RequestHUD::failureText(self, kOrderActionSeconds));
            break;
        case kCancelRefund:
            if (!refund) return;
            RefundReturnModel::member_refund_cancelWithkey(key, refund->refund_id, start,
                                                           refundDone("取消退款成功", kOrderActionSeconds),
                                                           RequestHUD::failureText(self, kOrderActionSeconds));
            break;
        case kDeleteRefund:
            if (!refund) return;
            RefundReturnModel::member_refund_delWithkey(key, refund->refund_id, start,
                                                        refundDone("删除成功", kRefundActionSeconds),
                                                        RequestHUD::failureText(self, kRefundActionSeconds));
            break;
        case kSendBack: {
            // The one action that needs the alert itself, for its text. A missing or empty field
            // ends it without a request. The start callback made above isn't used here, as
            // sendBackViewNumWith creates its own spinner.
            textF = alert.textFieldAtIndex(0);
            const std::string text = textF ? textF->text() : std::string();
            if (text.empty() || !refund) return;
            sendBackViewNumWith(refund, text);
            break;
        }
    }
}

// invoiceNo is the field's text as typed; the alert asks for courier name and number together, so
// both arrive in one string. Success removes nothing, unlike the other refund actions: the request
// stays listed and a reload brings its new state. The caller must pass a non-null refund, as its
// id is read unchecked.
void QivBuyerOrderMangeViewController::sendBackViewNumWith(const RefundReturnModelPtr& refund,
                                                          const std::string& invoiceNo) {
    auto self = weakSelf<QivBuyerOrderMangeViewController>();
    RefundReturnModel::member_refund_returngoodsWithkey(
        DataStore::curMemberKey(), refund->refund_id, invoiceNo, RequestHUD::spinner(self, kOrderListBusyText),
        RequestHUD::hidingSpinner(self,
                                  [self](QivBuyerOrderMangeViewController& s, const std::string&) {
                                      // The message stays for 1.0 second and the reload is set for
                                      // the same delay, so the one follows the other.
                                      s.acted("寄回成功", kRefundActionSeconds);
                                      // The list's spinner would hide the message: it reloads once it has gone.
                                      base::RunLoop::main().postAfter(
                                          kRefundActionSeconds,
                                          base::bind(self, &QivBuyerOrderMangeViewController::pullDownBuyerRefundRequest));
                                  }),
        RequestHUD::failureText(self, kRefundActionSeconds));
}
