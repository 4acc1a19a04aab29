/*
 * Shows a seller's orders in a table with one section an order, filtered by the chosen tab and
 * loaded page by page. paging_ is built on orderArray and fills it, and the data source methods
 * read that same vector, so each change to it has to be followed by reloadData. A tab tap sets
 * state, empties the list and asks for the first page; the answer comes back through arrived, or
 * through the failure callback set in createEvents. Tapping a row or a footer's button leads to
 * sendGoodsWithOm, which opens the detail screen.
 */
#include "app/orders/QivPublishOrderViewController.hpp"

#include "app/model/DataStore.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/SellerModel.hpp"
#include "app/orders/OrderListPaging.hpp"
#include "app/orders/OrderSectionHeader.hpp"
#include "app/orders/QivOrderManagerFooterView.hpp"
#include "app/orders/QivOrderTableViewCell.hpp"
#include "app/orders/QivPublishOrderDetailViewController.hpp"
#include "app/orders/SellerCartButton.hpp"
#include "app/widgets/ListNotice.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Screen.hpp"

namespace {

const gfx::Color kSellerListBackground = gfx::Color::fromRGB(242, 242, 242);

base::Value sellerOrderTabs() {
    auto tab = [](const char* title, const char* image) {
        return base::Value{{"title", title},
                           {"img", std::string(image) + ".png"},
                           {"selectedimg", std::string(image) + "1.png"}};
    };
    // The order here is a contract with statusButtonClickedWithTag, which computes the state from
    // the tab's index. Moving a tab without changing that sum would load another tab's orders
    // under its title.
    return base::Value::array({tab("未付款", "fukuan"), tab("待发货", "gift"), tab("已发货", "wuliu"), tab("已完成", "end")});
}

}  // namespace

// State 40 has no case of its own: it takes the default, as would a value outside the four.
std::string QivPublishOrderViewController::headerTitle(int state) {
    switch (state) {
        case 10: return "等待买家付款";
        case 20: return "等待发货";
        case 30: return "已发货";
        default: return "已完成";
    }
}

void QivPublishOrderViewController::createViews() {
    auto self = weakSelf<QivPublishOrderViewController>();
    view()->setBackgroundColor(kSellerListBackground);
    setTitle("卖家订单管理");
    addBackBarButtonItem();
    addSellerCartButton(*navigationItem(), base::bind(self, [](QivPublishOrderViewController& s) {
                            s.setHidesBottomBarWhenPushed(true);
                            pushScreen(s, ScreenDirectory::shared().cart());
                        }));

    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    tabView_ = std::make_shared<OrderTabView>();
    tabView_->initWithFrame({0, 0, screen.width(), kTabBarHeight}, sellerOrderTabs());
    tabView_->setBackgroundColor(gfx::Color::white());
    tabView_->setDelegate(weakSelf<OrderTabViewDelegate>());
    view()->addSubview(tabView_);

    // The table takes what is left under the tab bar: a screen 568 high gives 568 - 44 - 20 - 50 =
    // 454.
    tableView_ = order_paging::makeListTable(
        {0, kTabBarHeight, screen.width(), screen.height() - 44 - 20 - kTabBarHeight});
    tableView_->registerClass<QivOrderTableViewCell>(QivOrderTableViewCell::kIdentifier);
    tableView_->setDataSource(weakSelf<ui::TableViewDataSource>());
    tableView_->setDelegate(weakSelf<ui::TableViewDelegate>());
    view()->addSubview(tableView_);
}

void QivPublishOrderViewController::createEvents() {
    auto self = weakSelf<QivPublishOrderViewController>();
    // paging_ is a member, so its callbacks hold the controller weakly; a strong reference would
    // make a cycle. The fetch callback reads s.state when a page is asked for, not when it is set
    // up, which lets this one setup serve all four tabs. The inner capture of self is there
    // because the spinner helpers need the weak reference itself.
    paging_.setUp(self, order_paging::rules(),
                  base::bind(self, [self](QivPublishOrderViewController& s, int page, QivListBlock<OrderModel> done,
                                          QivFaileBlock failed) {
                      SellerModel::order_listWithkey(DataStore::curMemberKey(), s.state, page,
                                                     RequestHUD::spinner(self, order_paging::kBusyText),
                                                     order_paging::afterSpinner(self, std::move(done)),
                                                     order_paging::afterSpinner(self, std::move(failed)));
                  }),
                  base::bind(self, &QivPublishOrderViewController::arrived),
                  base::bind(self, [](QivPublishOrderViewController& s, const base::Error&) {
                      s.endfresh();
                      // A failed later page leaves the rows already loaded on screen; the failure
                      // notice is for a list with nothing in it.
                      if (s.orderArray.empty()) ListNotice::show(*s.tableView_, ListNotice::kLoadFailed);
                  }));
    tableView_->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock(
        base::bind(self, &QivPublishOrderViewController::pullDownSellOrderRequest)));
    tableView_->setRefreshFooter(ui::RefreshFooter::footerWithRefreshingBlock(
        base::bind(self, &QivPublishOrderViewController::pullUpSellOrderRequest)));
    // The first load comes last: it needs the callbacks given to paging_ above and the table made
    // in createViews.
    pullDownSellOrderRequest();
}

void QivPublishOrderViewController::viewWillAppear(bool animated) {
    XFBaseViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

void QivPublishOrderViewController::statusButtonClickedWithTag(int tag) {
    // Index 0 gives 10, 1 gives 20, 2 gives 30 and 3 gives 40. It is set before the request below,
    // which reads it.
    state = tag * 10 + 10;
    // Rows of the tab left behind would take the new tab's footer (a ship
    // button on an unpaid order): they go before the new tab is asked for.
    orderArray.clear();
    // The table has to learn at once that its sections are gone: tableView_cellForRowAtIndexPath
    // uses at(), which throws for an order no longer in the list.
    tableView_->reloadData();
    pullDownSellOrderRequest();
}

// Shared by the first load, the refresh header and a tab change. The notice goes first so that an
// old "no orders" text doesn't stand over a running request.
void QivPublishOrderViewController::pullDownSellOrderRequest() {
    ListNotice::hide(*tableView_);
    paging_.reload();
}

void QivPublishOrderViewController::pullUpSellOrderRequest() { paging_.loadNextPage(); }

void QivPublishOrderViewController::endfresh() {
    order_paging::endRefreshing(*tableView_);
}

// Runs for a first page and a later one alike, so both arguments go unused: the table is reloaded
// whole from orderArray.
void QivPublishOrderViewController::arrived(int, bool) {
    endfresh();
    tableView_->reloadData();
    ListNotice::show(*tableView_, orderArray.empty() ? ListNotice::kNoOrders : "");
}

int QivPublishOrderViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(orderArray.size());
}

int QivPublishOrderViewController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    const auto index = static_cast<std::size_t>(section);
    return index < orderArray.size() ? static_cast<int>(orderArray[index]->extend_order_goods.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> QivPublishOrderViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<QivOrderTableViewCell>(QivOrderTableViewCell::kIdentifier, indexPath);
    const auto& goods = orderArray.at(static_cast<std::size_t>(indexPath.section))->extend_order_goods;
    // A null goods entry is passed over here rather than dereferenced; its row still counts in the
    // section.
    if (const auto& line = goods.at(static_cast<std::size_t>(indexPath.row))) cell->bindGoodsModelWithGm(*line);
    return cell;
}

std::optional<double> QivPublishOrderViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                      const ui::IndexPath&) {
    return kRowHeight;
}

std::optional<double> QivPublishOrderViewController::tableView_heightForHeaderInSection(ui::TableView&, int) {
    return order_header::kHeight;
}

std::optional<double> QivPublishOrderViewController::tableView_heightForFooterInSection(ui::TableView&, int) {
    return QivOrderManagerFooterView::kHeight;
}

std::shared_ptr<ui::View> QivPublishOrderViewController::tableView_viewForHeaderInSection(ui::TableView&,
                                                                                         int section) {
    const auto index = static_cast<std::size_t>(section);
    const std::string number = index < orderArray.size() ? "订单编号:" + orderArray[index]->order_sn : "";
    // The text comes from the tab's state, not from the order, so all headers of one list read the
    // same.
    return order_header::make(ui::Screen::mainScreen().bounds().width(), headerTitle(state), number);
}

std::shared_ptr<ui::View> QivPublishOrderViewController::tableView_viewForFooterInSection(ui::TableView&,
                                                                                         int section) {
    const auto index = static_cast<std::size_t>(section);
    auto footer = ui::makeView<QivOrderManagerFooterView>(
        {0, 0, ui::Screen::mainScreen().bounds().width(), QivOrderManagerFooterView::kHeight});
    if (index < orderArray.size()) footer->bindOrderModelWithOm(orderArray[index], state);
    footer->bindsendGoodsBtnClickWithBlock(
        base::bind(weakSelf<QivPublishOrderViewController>(), &QivPublishOrderViewController::sendGoodsWithOm));
    // Sections may be asked for in any order. If section 3 comes first, the vector grows to 4 and
    // slots 0 to 2 stay empty until their footers are made. The entries are weak, so this list
    // doesn't keep a footer alive once the table lets it go.
    if (footers_.size() <= index) footers_.resize(index + 1);
    footers_[index] = footer;
    return footer;
}

// Gives null for a section whose footer was not made yet or is already gone. A negative section
// turns into a huge index and gives null too.
std::shared_ptr<QivOrderManagerFooterView> QivPublishOrderViewController::footer(int section) const {
    const auto index = static_cast<std::size_t>(section);
    return index < footers_.size() ? footers_[index].lock() : nullptr;
}

// The row within the section doesn't matter: a tap on any goods line opens the whole order.
void QivPublishOrderViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto index = static_cast<std::size_t>(indexPath.section);
    if (index < orderArray.size()) sendGoodsWithOm(orderArray[index]);
}

// Ships nothing itself, in spite of its name: it prepares the detail screen and pushes it. Both
// the footer's button and a row tap end here, so it runs for each of the four states, and just
// state 20 marks the order as unprocessed.
void QivPublishOrderViewController::sendGoodsWithOm(const OrderModelPtr& om) {
    if (!om) return;
    detail = ui::makeController<QivPublishOrderDetailViewController>();
    if (state == 20) detail->setIsUnprocessedOrder(true);
    detail->setHidesBottomBarWhenPushed(true);
    detail->setState(state);
    detail->setModel(om);
    detail->hideConsigneeOfVideoOrder();
    detail->bingFahuoWithBlock(base::bind(weakSelf<QivPublishOrderViewController>(), [](QivPublishOrderViewController& s) {
        // Index 1 is the "待发货" tab, state 20. Going through the tab bar, instead of reloading
        // directly, keeps the highlighted tab and the loaded list in step.
        s.tabView_->statusButtonClicked(*s.tabView_->tabAt(1));
    }));
    pushScreen(*this, detail);
}
