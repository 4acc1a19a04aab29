#pragma once
// The buyer's "我的订单": the member's purchases in four tabs by order state
// (未付款, 待发货, 已发货, 已完成) and a fifth of refund and return requests.
// Each order or request is a section: a header with its state and number, a
// row a goods, and a footer with what the buyer may do next. Actions ask
// first, then call the server, and on success change the list in place
// rather than fetching it again. The selected tab loads afresh each time the
// list shows and when the app comes back to the front while it shows.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/QivCore/PagedList.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/RefundReturnModel.hpp"
#include "app/orders/OrderTabView.hpp"
#include "app/orders/QivBuyerOrderFooterView.hpp"
#include "app/orders/QivBuyerRefundFooterView.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"

class QivBuyerOrderMangeViewController : public ui::ViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public ui::AlertViewDelegate,
                                         public OrderTabViewDelegate {
public:
    static constexpr int kRefundTab = 4;
    // What a confirmation alert will do on "确定", kept as its tag.
    enum PendingAction {
        kCancelOrder = 1,
        kDeleteOrder = 2,
        kCancelRefund = 3,
        kDeleteRefund = 4,
        kSendBack = 5,
        kConfirmReceipt = 6,
    };
    static constexpr double kHeaderHeight = 40;
    static constexpr double kFooterHeight = 100;
    static constexpr double kTabBarHeight = 50;

    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The header title of an order tab's state, and of a refund request.
    static std::string orderHeaderTitle(int state);
    static std::string refundHeaderTitle(const RefundReturnModel& refund);

    // OrderTabViewDelegate
    void statusButtonClickedWithTag(int tag) override;

    // The footers' blocks.
    void orderBtnClickWithModel(const OrderModelPtr& order, int action);
    void refundBtnClickWithModel(const RefundReturnModelPtr& refund, int action);

    void pullDownBuyerOrderRequest();
    void pullUpBuyerOrderRequest();
    void pullDownBuyerRefundRequest();
    void pullUpBuyerRefundRequest();
    // The selected tab from its first page, orders or refund requests.
    void reloadShownTab();
    void endfresh();
    void sendBackViewNumWith(const RefundReturnModelPtr& refund, const std::string& invoiceNo);

    // UITableView
    int numberOfSectionsInTableView(ui::TableView&) override;
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&, int) override;
    std::optional<double> tableView_heightForFooterInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> tableView_viewForFooterInSection(ui::TableView&, int section) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    // 3: the back button pops this screen; anything else pops to the stack's root.
    int backTag = 0;
    // The selected tab and the order state it asks for (tab × 10 + 10).
    int orderState = 0;
    int state = 10;

    const std::shared_ptr<OrderTabView>& tabView() const { return tabView_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::vector<OrderModelPtr>& orders() const { return orderArray; }
    const std::vector<RefundReturnModelPtr>& refunds() const { return refundArray_; }
    // The footer last made for a section, while it lives.
    std::shared_ptr<QivBuyerOrderFooterView> orderFooter(int section) const;
    std::shared_ptr<QivBuyerRefundFooterView> refundFooter(int section) const;
    // The page the next pull-up asks for.
    int page() const;

    OrderModelPtr curOm;
    RefundReturnModelPtr curRm;
    // The payment screen the "付款" button opened last.
    std::shared_ptr<ui::ViewController> payMentVc;
    // The send-back alert's field, read when the alert is confirmed.
    std::shared_ptr<ui::TextField> textF;

private:
    // The first tab's state with nothing listed yet.
    void createData();
    void back();
    void setUpPaging();
    void listArrived(int page, bool replaced);
    void listFailed(const base::Error& error);
    // "暂无订单" or "暂无退款单" over an empty tab, or that its load failed.
    void showNotice(bool failed);
    void confirm(const std::string& message, PendingAction action);
    void acted(const std::string& text, double seconds);
    void removeOrder(const OrderModelPtr& order);
    void removeRefund(const RefundReturnModelPtr& refund);
    void act(PendingAction action, ui::AlertView& alert);

    std::shared_ptr<OrderTabView> tabView_;
    std::shared_ptr<ui::TableView> tableView_;
    std::vector<OrderModelPtr> orderArray;
    std::vector<RefundReturnModelPtr> refundArray_;
    PagedList<OrderModel> orderPaging_{orderArray};
    PagedList<RefundReturnModel> refundPaging_{refundArray_};
    std::map<int, std::weak_ptr<ui::View>> footers_;
};
