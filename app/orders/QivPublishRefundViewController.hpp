#pragma once
// "退款管理": the refund and return requests buyers made on the seller's
// orders, in three tabs by where they stand: waiting for the seller (agree or
// refuse), goods on their way back (confirm they came), and closed. A request
// is a section: header, a row a goods (opening the request's detail), and a
// footer with the amount and the actions, each asked first.

#include <memory>
#include <string>
#include <vector>

#include "app/QivCore/PagedList.hpp"
#include "app/foundation/XFBaseViewController.hpp"
#include "app/model/RefundReturnModel.hpp"
#include "app/orders/OrderTabView.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/TableView.hpp"

class QivRefundFooterView;

class QivPublishRefundViewController : public XFBaseViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public OrderTabViewDelegate,
                                       public ui::AlertViewDelegate {
public:
    static constexpr double kTabBarHeight = 50;
    static constexpr double kRowHeight = 125;
    // What an open confirmation will do on its second button, kept as its tag.
    enum Confirmation { kAgree = 2, kRefuse = 3, kReceive = 5 };

    void viewWillAppear(bool animated) override;

    // OrderTabViewDelegate: the tab's index, from 0; the list type is one more.
    void statusButtonClickedWithTag(int tag) override;
    void pullDownSellOrderRequest();
    void pullUpSellOrderRequest();
    // The seller's decision: SellerModel::kAgree or kRefuse.
    void agreeBtnWithRm(const RefundReturnModelPtr& rm, int sellerState);
    void firmReviceWithRm(const RefundReturnModelPtr& rm);

    // The cart button on the right of the bar, "carticon.png" at half its
    // pixel size; a tap opens the one shared cart.
    const std::shared_ptr<ui::View>& rightButton() const { return rightButton_; }
    void setRightButton();
    void jumpToDeptInfoViewController();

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

    // The list type of the chosen tab: 1, 2 or 3.
    int state = 1;
    // The request the open confirmation is about.
    RefundReturnModelPtr curRm;

    const std::shared_ptr<OrderTabView>& tabView() const { return tabView_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::vector<RefundReturnModelPtr>& refunds() const { return orderArray; }
    int page() const { return paging_.nextPage(); }
    std::shared_ptr<QivRefundFooterView> footer(int section) const;

protected:
    void createViews() override;
    void createEvents() override;

private:
    void arrived(int page, bool replaced);
    void endfresh();
    void confirm(const RefundReturnModelPtr& rm, const std::string& message, const std::string& button,
                 Confirmation tag);
    void done(const RefundReturnModelPtr& rm, const std::string& text);

    std::shared_ptr<ui::View> rightButton_;
    std::shared_ptr<OrderTabView> tabView_;
    std::shared_ptr<ui::TableView> tableView_;
    std::vector<RefundReturnModelPtr> orderArray;
    PagedList<RefundReturnModel> paging_{orderArray};
    std::vector<std::weak_ptr<QivRefundFooterView>> footers_;
};
