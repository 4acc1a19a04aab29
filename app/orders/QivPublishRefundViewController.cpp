/*
 * Lists refund and return requests in three tabs and lets the seller agree, refuse or confirm
 * receipt. The table reads orderArray, which paging_ fills for the current state. A footer button
 * doesn't send anything: it goes through confirm, which stores the request in curRm and opens an
 * alert, and alertView_clickedButtonAtIndex then picks the call by the alert's tag. When the
 * server accepts, done drops the request from the list without loading it again; a failure leaves
 * the list as it was.
 */
#include "app/orders/QivPublishRefundViewController.hpp"

#include <algorithm>

#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/SellerModel.hpp"
#include "app/orders/OrderListPaging.hpp"
#include "app/orders/QivPublisRefundTableViewCell.hpp"
#include "app/orders/QivRefundDetailViewController.hpp"
#include "app/orders/QivRefundFooterView.hpp"
#include "app/orders/QivRefundHeaderView.hpp"
#include "app/orders/SellerCartButton.hpp"
#include "app/widgets/ListNotice.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Screen.hpp"

namespace {

constexpr const char* kRefundBusyText = "正在处理";
constexpr double kRefundDoneSeconds = 1.5;

base::Value refundTabs() {
    auto tab = [](const char* title, const char* image) {
        return base::Value{{"title", title},
                           {"img", std::string(image) + ".png"},
                           {"selectedimg", std::string(image) + "1.png"}};
    };
    // The position of a tab decides the list type that is asked for, index plus one, so the order
    // can't change without changing statusButtonClickedWithTag.
    return base::Value::array({tab("待处理", "daichuli"), tab("待收货", "daishouhuo"), tab("已完成", "end")});
}

}  // namespace

void QivPublishRefundViewController::createViews() {
    view()->setBackgroundColor(gfx::Color::fromRGB(242, 242, 242));
    setTitle("退款管理");
    addBackBarButtonItem();
    setRightButton();

    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    tabView_ = std::make_shared<OrderTabView>();
    tabView_->initWithFrame({0, 0, screen.width(), kTabBarHeight}, refundTabs());
    tabView_->setBackgroundColor(gfx::Color::white());
    tabView_->setUserInteractionEnabled(true);
    tabView_->setDelegate(weakSelf<OrderTabViewDelegate>());
    view()->addSubview(tabView_);

    tableView_ = order_paging::makeListTable(
        {0, kTabBarHeight, screen.width(), screen.height() - 44 - 20 - kTabBarHeight});
    tableView_->registerClass<QivPublisRefundTableViewCell>(QivPublisRefundTableViewCell::kIdentifier);
    tableView_->setDataSource(weakSelf<ui::TableViewDataSource>());
    tableView_->setDelegate(weakSelf<ui::TableViewDelegate>());
    view()->addSubview(tableView_);
}

void QivPublishRefundViewController::createEvents() {
    auto self = weakSelf<QivPublishRefundViewController>();
    // One setup serves the three tabs, because the list type is read from s.state at each request.
    // The callbacks live in a member of this controller and so must refer to it weakly, or the two
    // would keep each other alive.
    paging_.setUp(self, order_paging::rules(),
                  base::bind(self, [self](QivPublishRefundViewController& s, int page,
                                          QivListBlock<RefundReturnModel> done, QivFaileBlock failed) {
                      SellerModel::member_refund_listWithkey(DataStore::curMemberKey(), s.state, page,
                                                             RequestHUD::spinner(self, order_paging::kBusyText),
                                                             order_paging::afterSpinner(self, std::move(done)),
                                                             order_paging::afterSpinner(self, std::move(failed)));
                  }),
                  base::bind(self, &QivPublishRefundViewController::arrived),
                  base::bind(self, [](QivPublishRefundViewController& s, const base::Error&) {
                      s.endfresh();
                      // When a page fails after others came in, the loaded requests stay visible
                      // and no notice covers them.
                      if (s.orderArray.empty()) ListNotice::show(*s.tableView_, ListNotice::kLoadFailed);
                  }));
    tableView_->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock(
        base::bind(self, &QivPublishRefundViewController::pullDownSellOrderRequest)));
    tableView_->setRefreshFooter(ui::RefreshFooter::footerWithRefreshingBlock(
        base::bind(self, &QivPublishRefundViewController::pullUpSellOrderRequest)));
    // Has to stay after setUp and after the refresh views are attached, since it starts a load
    // that ends in the callbacks above.
    pullDownSellOrderRequest();
}

void QivPublishRefundViewController::setRightButton() {
    rightButton_ = addSellerCartButton(*navigationItem(),
                                       base::bind(weakSelf<QivPublishRefundViewController>(),
                                                  &QivPublishRefundViewController::jumpToDeptInfoViewController));
}

// Both this screen and the shared cart outlive the tap, so the cart is taken from the directory
// rather than made here.
void QivPublishRefundViewController::jumpToDeptInfoViewController() {
    setHidesBottomBarWhenPushed(true);
    pushScreen(*this, ScreenDirectory::shared().cart());
}

void QivPublishRefundViewController::viewWillAppear(bool animated) {
    XFBaseViewController::viewWillAppear(animated);
    // The controller may stand outside a navigation stack, so the pointer is checked first. Asking
    // on each appearance brings the bar back if another screen hid it.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

void QivPublishRefundViewController::statusButtonClickedWithTag(int tag) {
    // Index 0 gives list type 1 and index 2 gives 3. The new value must be in place before the
    // reload at the end, which sends it.
    state = tag + 1;
    // The rows of the tab left behind would take this tab's buttons.
    orderArray.clear();
    // Without this the table would go on asking for sections that orderArray no longer has, and
    // the at() in tableView_cellForRowAtIndexPath would throw.
    tableView_->reloadData();
    pullDownSellOrderRequest();
}

void QivPublishRefundViewController::pullDownSellOrderRequest() {
    ListNotice::hide(*tableView_);
    paging_.reload();
}

void QivPublishRefundViewController::pullUpSellOrderRequest() { paging_.loadNextPage(); }

void QivPublishRefundViewController::endfresh() {
    order_paging::endRefreshing(*tableView_);
}

// Takes first and later pages the same way. The refresh views are stopped before the table is
// reloaded, and the notice is chosen last from what the list now holds.
void QivPublishRefundViewController::arrived(int, bool) {
    endfresh();
    tableView_->reloadData();
    ListNotice::show(*tableView_, orderArray.empty() ? ListNotice::kNoRefunds : "");
}

int QivPublishRefundViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(orderArray.size());
}

// An index past the end gives no rows, so a late question from the table about a removed request
// does no harm here.
int QivPublishRefundViewController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    const auto index = static_cast<std::size_t>(section);
    return index < orderArray.size() ? static_cast<int>(orderArray[index]->extend_order_goods.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> QivPublishRefundViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<QivPublisRefundTableViewCell>(QivPublisRefundTableViewCell::kIdentifier,
                                                                            indexPath);
    const auto& goods = orderArray.at(static_cast<std::size_t>(indexPath.section))->extend_order_goods;
    // The reference avoids copying the shared pointer; a null entry leaves the cell unbound
    // instead of being dereferenced.
    if (const auto& line = goods.at(static_cast<std::size_t>(indexPath.row))) cell->bindGoodsModelWithGm(*line);
    return cell;
}

std::optional<double> QivPublishRefundViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath&) {
    return kRowHeight;
}

std::optional<double> QivPublishRefundViewController::tableView_heightForHeaderInSection(ui::TableView&, int) {
    return QivRefundHeaderView::kHeight;
}

std::optional<double> QivPublishRefundViewController::tableView_heightForFooterInSection(ui::TableView&, int) {
    return QivRefundFooterView::kHeight;
}

std::shared_ptr<ui::View> QivPublishRefundViewController::tableView_viewForHeaderInSection(ui::TableView&,
                                                                                          int section) {
    auto header = ui::makeView<QivRefundHeaderView>(
        {0, 0, ui::Screen::mainScreen().bounds().width(), QivRefundHeaderView::kHeight});
    const auto index = static_cast<std::size_t>(section);
    // The header gets the tab's state along with the request, as the footer does, so both follow
    // the tab the list was loaded for.
    if (index < orderArray.size()) header->bindHeaderDataWithRefundM(*orderArray[index], state);
    return header;
}

std::shared_ptr<ui::View> QivPublishRefundViewController::tableView_viewForFooterInSection(ui::TableView&,
                                                                                          int section) {
    auto self = weakSelf<QivPublishRefundViewController>();
    auto footer = ui::makeView<QivRefundFooterView>(
        {0, 0, ui::Screen::mainScreen().bounds().width(), QivRefundFooterView::kHeight});
    const auto index = static_cast<std::size_t>(section);
    if (index < orderArray.size()) footer->bindRefundModelWithRm(orderArray[index], state);
    // The three blocks are set on each footer whatever the tab is; the state passed above tells
    // the footer where the request stands. They hold the controller weakly, because a footer sits
    // in the table that the controller owns.
    footer->bindAgreeBtnClickWithBlock(base::bind(self, [](QivPublishRefundViewController& s, const RefundReturnModelPtr& rm) {
        s.confirm(rm, "您确定要同意退款(退货)吗?", "同意", kAgree);
    }));
    footer->bindDisAgreeBtnClickWithBlock(
        base::bind(self, [](QivPublishRefundViewController& s, const RefundReturnModelPtr& rm) {
            s.confirm(rm, "您要拒绝用户退款(退货)吗?", "拒绝", kRefuse);
        }));
    footer->bindFirmReviceBtnClickWithBlock(
        base::bind(self, [](QivPublishRefundViewController& s, const RefundReturnModelPtr& rm) {
            s.confirm(rm, "您确定已经收到货了吗?", "确定", kReceive);
        }));
    // Grows the list just far enough for this section: with 2 entries, section 4 makes it 5,
    // leaving 2 and 3 empty. A footer made again for the same section replaces the older entry.
    if (footers_.size() <= index) footers_.resize(index + 1);
    footers_[index] = footer;
    return footer;
}

// The weak entry is locked here, so the caller gets either a footer that stays alive while it is
// held, or null.
std::shared_ptr<QivRefundFooterView> QivPublishRefundViewController::footer(int section) const {
    const auto index = static_cast<std::size_t>(section);
    return index < footers_.size() ? footers_[index].lock() : nullptr;
}

void QivPublishRefundViewController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                      const ui::IndexPath& indexPath) {
    const auto index = static_cast<std::size_t>(indexPath.section);
    if (index >= orderArray.size()) return;
    // A new detail screen for each tap, kept by no member here. It is given no callback, so coming
    // back from it doesn't reload this list.
    auto detail = ui::makeController<QivRefundDetailViewController>();
    detail->setModel(orderArray[index]);
    detail->setHidesBottomBarWhenPushed(true);
    pushScreen(*this, detail);
}

// The tag carries the chosen action and curRm the request, since the alert's delegate method
// receives neither the message nor the model. One curRm is enough for one open alert: a second
// call before the answer would replace it.
void QivPublishRefundViewController::confirm(const RefundReturnModelPtr& rm, const std::string& message,
                                             const std::string& button, Confirmation tag) {
    curRm = rm;
    auto alert = std::make_shared<ui::AlertView>();
    // "取消" takes index 0 and the button passed in takes index 1, which is the index the delegate
    // method acts on.
    alert->initWithTitle("提示", message, weakSelf<ui::AlertViewDelegate>(), std::string("取消"), {button});
    alert->setTag(tag);
    alert->show();
}

void QivPublishRefundViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (buttonIndex != 1 || !curRm) return;
    // The tags belong to this class and SellerModel's constants to the request, so they are
    // translated here one by one. The two kAgree names are separate constants; passing the tag
    // straight on would tie their values together.
    switch (alert.tag()) {
        case kAgree: agreeBtnWithRm(curRm, SellerModel::kAgree); break;
        case kRefuse: agreeBtnWithRm(curRm, SellerModel::kRefuse); break;
        case kReceive: firmReviceWithRm(curRm); break;
        default: break;
    }
}

// Runs after the server accepted the action, for a decision and a receipt alike. The request no
// longer belongs in this tab, so it is taken out locally and the place in the list is kept.
void QivPublishRefundViewController::done(const RefundReturnModelPtr& rm, const std::string& text) {
    HUDHelper::addHUDInView(view(), text, kRefundDoneSeconds);
    // Compares shared pointers, not refund ids: if a reload has meanwhile put new objects in the
    // list, nothing matches and nothing is removed. rm must not refer to an element of orderArray
    // itself, because erasing moves elements while it still compares with rm.
    std::erase(orderArray, rm);
    tableView_->reloadData();
    // Removing the last request leaves an empty list without any new page arriving, so the notice
    // is set here as in arrived.
    ListNotice::show(*tableView_, orderArray.empty() ? ListNotice::kNoRefunds : "");
}

// The lambda captures its own copy of rm, so the right request is removed even if curRm has moved
// on to another one before the answer comes. On failure done isn't called: the request stays in
// the list and can be tried again.
void QivPublishRefundViewController::agreeBtnWithRm(const RefundReturnModelPtr& rm, int sellerState) {
    if (!rm) return;
    auto self = weakSelf<QivPublishRefundViewController>();
    SellerModel::refund_examineWithkey(
        DataStore::curMemberKey(), rm->refund_id, sellerState, RequestHUD::spinner(self, kRefundBusyText),
        RequestHUD::hidingSpinner(self, [rm](QivPublishRefundViewController& s, const std::string&) { s.done(rm, "提交成功"); }),
        RequestHUD::failureText(self));
}

// Follows the same path as agreeBtnWithRm, but receipt is a plain confirmation and so has no
// decision to pass. The weak reference lets the answer arrive after the screen is gone without
// keeping it alive.
void QivPublishRefundViewController::firmReviceWithRm(const RefundReturnModelPtr& rm) {
    if (!rm) return;
    auto self = weakSelf<QivPublishRefundViewController>();
    SellerModel::refund_receiveWithkey(
        DataStore::curMemberKey(), rm->refund_id, RequestHUD::spinner(self, kRefundBusyText),
        RequestHUD::hidingSpinner(self,
                                  [rm](QivPublishRefundViewController& s, const std::string&) { s.done(rm, "确认收货成功"); }),
        RequestHUD::failureText(self));
}
