#pragma once
// "卖家订单管理": the orders of the goods the signed-in seller sold, one tab a
// state (未付款, 待发货, 已发货, 已完成), paged. An order is a section: its state
// and number, a row a goods, and a footer with the order time and, on the
// "待发货" tab, the ship button. An order opens its detail, where one waiting
// to ship is shipped; the list then shows the "待发货" tab again from page 1.

#include <memory>
#include <string>
#include <vector>

#include "app/QivCore/PagedList.hpp"
#include "app/foundation/XFBaseViewController.hpp"
#include "app/model/OrderModel.hpp"
#include "app/orders/OrderTabView.hpp"
#include "platform/ui/TableView.hpp"

class QivPublishOrderDetailViewController;
class QivOrderManagerFooterView;

class QivPublishOrderViewController : public XFBaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public OrderTabViewDelegate {
public:
    static constexpr double kTabBarHeight = 50;
    static constexpr double kRowHeight = 125;

    // The header's state text of a tab's state.
    static std::string headerTitle(int state);

    void viewWillAppear(bool animated) override;

    // OrderTabViewDelegate: the tab's index, from 0.
    void statusButtonClickedWithTag(int tag) override;
    // Opens the order's detail; on the "待发货" tab it can ship from there.
    void sendGoodsWithOm(const OrderModelPtr& om);
    void pullDownSellOrderRequest();
    void pullUpSellOrderRequest();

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

    // The state of the chosen tab: 10, 20, 30 or 40.
    int state = 10;
    std::shared_ptr<QivPublishOrderDetailViewController> detail;

    const std::shared_ptr<OrderTabView>& tabView() const { return tabView_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::vector<OrderModelPtr>& orders() const { return orderArray; }
    // The page the next pull-up asks for.
    int page() const { return paging_.nextPage(); }
    // The footer last made for a section, while it lives.
    std::shared_ptr<QivOrderManagerFooterView> footer(int section) const;

protected:
    void createViews() override;
    void createEvents() override;

private:
    void arrived(int page, bool replaced);
    void endfresh();

    std::shared_ptr<OrderTabView> tabView_;
    std::shared_ptr<ui::TableView> tableView_;
    std::vector<OrderModelPtr> orderArray;
    PagedList<OrderModel> paging_{orderArray};
    std::vector<std::weak_ptr<QivOrderManagerFooterView>> footers_;
};
