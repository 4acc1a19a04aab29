#include "app/orders/QivOrderListViewController.hpp"

#include <algorithm>

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/orders/OrderCell.hpp"
#include "app/orders/OrderFooterView.hpp"
#include "app/orders/OrderHeaderView.hpp"
#include "app/orders/QivOrderCommentViewController.hpp"
#include "app/orders/QivOrderDetailViewController.hpp"
#include "app/orders/QivOrderRefundViewController.hpp"
#include "app/orders/QivOrderTraceViewController.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Screen.hpp"

namespace {

// The other order lists' height: the tabs sit 6 points down and the caption
// under its icon, so a 38-point strip cut the captions off under its line.
constexpr double kOrderListTabHeight = 50;

base::Value secondListTabs() {
    auto tab = [](const char* title, const char* image) {
        return base::Value{{"title", title},
                           {"selectedimg", std::string(image) + "1.png"},
                           {"img", std::string(image) + ".png"}};
    };
    return base::Value::array({tab("未付款", "fukuan"), tab("待发货", "gift"), tab("已发货", "wuliu"),
                               tab("已完成", "end"), tab("退款单", "tuikuan")});
}

}  // namespace

std::string QivOrderListViewController::statusText(int status) {
    switch (status) {
        case 10: return "买家未付款";
        case 20: return "等待发货";
        case 30: return "已发货";
        case 40: return "已完成";
        case 50: return "等待买家处理";
        default: return "";
    }
}

void QivOrderListViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto self = weakSelf<QivOrderListViewController>();
    setTitle("我的订单");
    view()->setBackgroundColor(gfx::Color::white());
    setAutomaticallyAdjustsScrollViewInsets(false);
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivOrderListViewController::backButtonClicked)));
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    tabView_ = std::make_shared<OrderTabView>();
    tabView_->initWithFrame({0, 64, screen.width(), kOrderListTabHeight}, secondListTabs());
    tabView_->setBackgroundColor(gfx::Color::white());
    tabView_->setDelegate(weakSelf<OrderTabViewDelegate>());
    view()->addSubview(tabView_);
    const double top = tabView_->frame().maxY();
    mTableView_ = std::make_shared<ui::TableView>();
    mTableView_->initWithFrame_style({0, top, screen.width(), screen.height() - top}, ui::TableViewStyle::Grouped);
    mTableView_->setBackgroundColor(gfx::Color::clear());
    mTableView_->registerClass<OrderCell>(OrderCell::kIdentifier);
    mTableView_->setDataSource(weakSelf<ui::TableViewDataSource>());
    mTableView_->setDelegate(weakSelf<ui::TableViewDelegate>());
    mTableView_->setRefreshHeader(
        ui::RefreshHeader::headerWithRefreshingBlock(base::bind(self, &QivOrderListViewController::loadingData)));
    mTableView_->setRefreshFooter(
        ui::RefreshFooter::footerWithRefreshingBlock(base::bind(self, &QivOrderListViewController::loadingMoreData)));
    view()->addSubview(mTableView_);

    // Pages are added without an end-of-list notice: an empty page is taken as read.
    PagedListRules rules;
    auto ended = [self](auto done) {
        return RequestHUD::hidingSpinner(self, [done = std::move(done)](QivOrderListViewController&,
                                                                        const auto& reply) mutable { done(reply); });
    };
    orderPaging_.setUp(self, rules,
                       base::bind(self, [self, ended](QivOrderListViewController& s, int page,
                                                      QivListBlock<OrderModel> done, QivFaileBlock failed) {
                           OrderModel::order_listWithkey(DataStore::curMemberKey(), s.cur_status, page,
                                                         RequestHUD::spinner(self, "加载中。。。"),
                                                         ended(std::move(done)), ended(std::move(failed)));
                       }),
                       base::bind(self, &QivOrderListViewController::arrived),
                       base::bind(self, &QivOrderListViewController::failed));
    refundPaging_.setUp(self, rules,
                        base::bind(self, [self, ended](QivOrderListViewController&, int page,
                                                       QivListBlock<RefundReturnModel> done, QivFaileBlock failed) {
                            RefundReturnModel::member_refund_listWithkey(DataStore::curMemberKey(), page,
                                                                         RequestHUD::spinner(self, "加载中。。。"),
                                                                         ended(std::move(done)),
                                                                         ended(std::move(failed)));
                        }),
                        base::bind(self, &QivOrderListViewController::arrived),
                        base::bind(self, &QivOrderListViewController::failed));
    base::NotificationCenter::defaultCenter().addObserver(
        sharedSelf<QivOrderListViewController>(), QivOrderCommentViewController::kOrderListReload,
        base::bind(self, [](QivOrderListViewController& s, const base::Notification&) { s.reloadView(); }));
    cur_status = 10;
    loadingData();
}

void QivOrderListViewController::backButtonClicked() { popScreen(*this); }

void QivOrderListViewController::statusButtonClickedWithTag(int tag) {
    cur_status = tag * 10 + 10;
    // The sections of the tab left behind would take this tab's buttons.
    dataArray.clear();
    refunds_.clear();
    mTableView_->reloadData();
    loadingData();
}

void QivOrderListViewController::loadingData() {
    if (cur_status == kRefundStatus) {
        orderPaging_.reset();
        refundPaging_.reload();
    } else {
        refundPaging_.reset();
        orderPaging_.reload();
    }
}

void QivOrderListViewController::loadingMoreData() {
    if (cur_status == kRefundStatus) {
        refundPaging_.loadNextPage();
    } else {
        orderPaging_.loadNextPage();
    }
}

void QivOrderListViewController::reloadView() { mTableView_->reloadData(); }

void QivOrderListViewController::arrived(int, bool) {
    mTableView_->refreshHeader()->endRefreshing();
    mTableView_->refreshFooter()->endRefreshing();
    mTableView_->reloadData();
}

void QivOrderListViewController::failed(const base::Error&) {
    mTableView_->refreshHeader()->endRefreshing();
    mTableView_->refreshFooter()->endRefreshing();
}

int QivOrderListViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(cur_status == kRefundStatus ? refunds_.size() : dataArray.size());
}

const GoodsModelList* QivOrderListViewController::goodsOf(int section) const {
    const auto index = static_cast<std::size_t>(section);
    // A refund request names its goods as the order had them.
    if (cur_status == kRefundStatus) return index < refunds_.size() ? &refunds_[index]->extend_order_goods : nullptr;
    return index < dataArray.size() ? &dataArray[index]->goods_list : nullptr;
}

int QivOrderListViewController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    const auto* goods = goodsOf(section);
    return goods ? static_cast<int>(goods->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> QivOrderListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<OrderCell>(OrderCell::kIdentifier, indexPath);
    const auto* goods = goodsOf(indexPath.section);
    if (goods && static_cast<std::size_t>(indexPath.row) < goods->size()) {
        if (const auto& line = (*goods)[static_cast<std::size_t>(indexPath.row)]) {
            cell->refleshData(*line, view()->bounds().width(), OrderCell::kHeight);
        }
    }
    return cell;
}

std::optional<double> QivOrderListViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                    const ui::IndexPath&) {
    return OrderCell::kHeight;
}

std::optional<double> QivOrderListViewController::tableView_heightForHeaderInSection(ui::TableView&, int) {
    return OrderHeaderView::kHeight;
}

std::optional<double> QivOrderListViewController::tableView_heightForFooterInSection(ui::TableView&, int) {
    return OrderFooterView::kHeight;
}

std::shared_ptr<ui::View> QivOrderListViewController::tableView_viewForHeaderInSection(ui::TableView& tableView,
                                                                                      int section) {
    auto header = ui::makeView<OrderHeaderView>({0, 0, tableView.bounds().width(), OrderHeaderView::kHeight});
    header->setBackgroundColor(gfx::Color::white());
    header->statusLabel->setText(statusText(cur_status));
    const auto index = static_cast<std::size_t>(section);
    std::string sn;
    if (cur_status == kRefundStatus) {
        if (index < refunds_.size()) sn = refunds_[index]->order_sn;
    } else if (index < dataArray.size()) {
        sn = dataArray[index]->order_sn;
    }
    header->orderNoLabel->setText("订单编号:" + sn);
    return header;
}

std::shared_ptr<ui::View> QivOrderListViewController::tableView_viewForFooterInSection(ui::TableView& tableView,
                                                                                      int section) {
    auto footer = ui::makeView<OrderFooterView>({0, 0, tableView.bounds().width(), OrderFooterView::kHeight});
    const auto index = static_cast<std::size_t>(section);
    if (cur_status == kRefundStatus) {
        if (index < refunds_.size()) footer->refleshData(refunds_[index]);
    } else if (index < dataArray.size()) {
        footer->refleshData(dataArray[index], cur_status);
    }
    auto self = sharedSelf<QivOrderListViewController>();
    for (const auto& button : {footer->operateBt0, footer->operateBt1, footer->operateBt2}) {
        button->addTarget(self, &QivOrderListViewController::operateBtClicked, ui::ControlEvents::TouchUpInside);
    }
    if (footers_.size() <= index) footers_.resize(index + 1);
    footers_[index] = footer;
    return footer;
}

std::shared_ptr<OrderFooterView> QivOrderListViewController::footer(int section) const {
    const auto index = static_cast<std::size_t>(section);
    return index < footers_.size() ? footers_[index].lock() : nullptr;
}

void QivOrderListViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto index = static_cast<std::size_t>(indexPath.section);
    OrderModelPtr order;
    if (cur_status == kRefundStatus) {
        // A request opens the order it was made on.
        if (index < refunds_.size()) {
            order = std::make_shared<OrderModel>();
            order->order_id = refunds_[index]->order_id;
        }
    } else if (index < dataArray.size()) {
        order = dataArray[index];
    }
    if (!order) return;
    auto detail = std::make_shared<QivOrderDetailViewController>();
    detail->initWithOrderModel(order);
    pushScreen(*this, detail);
}

void QivOrderListViewController::operateBtClicked(CusButton& button) {
    const std::string title = button.titleForState(ui::ControlState::Normal).value_or("");
    if (title == "取消退货") {
        const auto* refund = std::any_cast<RefundReturnModelPtr>(&button.data());
        if (!refund || !*refund) return;
        cancelling_ = *refund;
        auto alert = std::make_shared<ui::AlertView>();
        alert->initWithTitle("提示", "您确定要取消退款吗?", weakSelf<ui::AlertViewDelegate>(), std::string("取消"),
                             {"确定"});
        alert->show();
        return;
    }
    const auto* order = std::any_cast<OrderModelPtr>(&button.data());
    if (order && *order) act(*order, title);
}

void QivOrderListViewController::alertView_clickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    if (buttonIndex != 1 || !cancelling_) return;
    auto self = weakSelf<QivOrderListViewController>();
    const RefundReturnModelPtr refund = cancelling_;
    RefundReturnModel::member_refund_cancelWithkey(
        DataStore::curMemberKey(), refund->refund_id, RequestHUD::spinner(self, "取消中。。。"),
        RequestHUD::hidingSpinner(self,
                                  [refund](QivOrderListViewController& s, const std::string&) {
                                      HUDHelper::addHUDInView(s.view(), "取消退款成功", 1.5);
                                      std::erase(s.refunds_, refund);
                                      s.mTableView_->reloadData();
                                  }),
        RequestHUD::failureText(self, kActionFailureSeconds));
}

void QivOrderListViewController::removeOrder(const OrderModelPtr& order) {
    std::erase(dataArray, order);
    mTableView_->reloadData();
}

void QivOrderListViewController::act(const OrderModelPtr& order, const std::string& title) {
    auto self = weakSelf<QivOrderListViewController>();
    const auto key = DataStore::curMemberKey();
    auto removed = RequestHUD::hidingSpinner(
        self, [order](QivOrderListViewController& s, const std::string&) { s.removeOrder(order); });
    auto failure = RequestHUD::failureText(self, kActionFailureSeconds);
    if (title == "取消订单") {
        OrderModel::order_cancelWithkey(key, order->order_id, RequestHUD::spinner(self, "取消中。。。"), removed, failure);
    } else if (title == "确认收货") {
        OrderModel::order_receiveWithkey(key, order->order_id, RequestHUD::spinner(self, "操作中。。。"), removed, failure);
    } else if (title == "删除") {
        OrderModel::member_deleteWithkey(key, order->order_id, RequestHUD::spinner(self, "删除中。。。"), removed, failure);
    } else if (title == "退款" || title == "退货") {
        auto request = std::make_shared<QivOrderRefundViewController>();
        request->initWithOrderModel(order);
        pushScreen(*this, request);
    } else if (title == "查看物流") {
        auto trace = std::make_shared<QivOrderTraceViewController>();
        trace->initWithOrderModel(order);
        pushScreen(*this, trace);
    } else if (title == "评价") {
        auto comment = std::make_shared<QivOrderCommentViewController>();
        comment->initWithOrderModel(order);
        pushScreen(*this, comment);
    } else if (title == "付款") {
        pushScreen(*this, ScreenDirectory::shared().payOrder(order));
    }
}
