#pragma once
// The second "我的订单": the buyer's orders in the same five tabs, a section an
// order (header, a row a goods, a footer with the tab's buttons). Cancelling,
// confirming receipt and deleting run at once and take the order off the list;
// a row opens the order's detail as the server has it.

#include <memory>
#include <string>
#include <vector>

#include "app/QivCore/PagedList.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/RefundReturnModel.hpp"
#include "app/orders/OrderTabView.hpp"
#include "app/widgets/CusButton.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class OrderFooterView;

class QivOrderListViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::AlertViewDelegate,
                                   public OrderTabViewDelegate {
public:
    static constexpr int kRefundStatus = 50;
    static constexpr double kActionFailureSeconds = 1.0;

    // The header's state text of a tab's state.
    static std::string statusText(int status);

    void viewDidLoad() override;

    void backButtonClicked();
    void statusButtonClickedWithTag(int tag) override;
    // Page 1 of the tab, replacing the list; the next page, appended.
    void loadingData();
    void loadingMoreData();
    // Draws the list again from what it holds ("OrderListReload").
    void reloadView();
    void operateBtClicked(CusButton& button);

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

    int cur_status = 10;
    const std::shared_ptr<OrderTabView>& tabView() const { return tabView_; }
    const std::shared_ptr<ui::TableView>& mTableView() const { return mTableView_; }
    const std::vector<OrderModelPtr>& orders() const { return dataArray; }
    const std::vector<RefundReturnModelPtr>& refunds() const { return refunds_; }
    std::shared_ptr<OrderFooterView> footer(int section) const;
    // The page last asked for of the list shown (orders, or refunds on the last tab).
    int curpage() const { return cur_status == kRefundStatus ? refundPaging_.page() : orderPaging_.page(); }

private:
    void arrived(int page, bool replaced);
    void failed(const base::Error& error);
    const GoodsModelList* goodsOf(int section) const;
    void act(const OrderModelPtr& order, const std::string& title);
    void removeOrder(const OrderModelPtr& order);

    std::shared_ptr<OrderTabView> tabView_;
    std::shared_ptr<ui::TableView> mTableView_;
    std::vector<OrderModelPtr> dataArray;
    std::vector<RefundReturnModelPtr> refunds_;
    PagedList<OrderModel> orderPaging_{dataArray};
    PagedList<RefundReturnModel> refundPaging_{refunds_};
    std::vector<std::weak_ptr<OrderFooterView>> footers_;
    RefundReturnModelPtr cancelling_;
};
