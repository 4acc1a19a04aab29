#pragma once
// "订单详情" of one order, for its buyer and its seller: the consignee, the
// payment with the state of the list it was opened from, and the goods with
// the total. It shows the record the opening list holds and loads nothing.
// Opened by the seller on an order waiting to ship, it also takes a waybill
// number and ships the order.
//
//   auto detail = ui::makeController<QivPublishOrderDetailViewController>();
//   detail->setIsUnprocessedOrder(true);   // the seller's "待发货" tab only
//   detail->setState(20);
//   detail->setModel(order);
//   detail->bingFahuoWithBlock(reload);    // after a shipment, then it pops

#include <memory>
#include <string>

#include "app/foundation/XFBaseViewController.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TextField.hpp"

class AutoContentSizeScrollView;
class LinerLayoutVIew;

class QivPublishOrderDetailViewController : public XFBaseViewController,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate,
                                            public ui::TextFieldDelegate,
                                            public ui::AlertViewDelegate {
public:
    static constexpr double kRowHeight = 125;
    static constexpr double kHeaderHeight = 40;
    static constexpr double kFooterHeight = 30;
    // Real waybill numbers run past eleven characters; none past this.
    static constexpr std::size_t kWaybillMaxDigits = 32;
    static constexpr double kShippedSeconds = 1.5;

    // The text after "订单状态:" for the state of the opening list.
    static std::string stateText(int state);

    void setState(int state) { state_ = state; }
    int state() const { return state_; }
    void setIsUnprocessedOrder(bool unprocessed) { isUnprocessedOrder_ = unprocessed; }
    bool isUnprocessedOrder() const { return isUnprocessedOrder_; }
    // The buyer's own unpaid order offers "付款" under its goods; set before the model.
    void setPayable(bool payable) { payable_ = payable; }
    // Builds the page from the order; set the state and the flag first.
    void setModel(const OrderModelPtr& model);
    const OrderModelPtr& model() const { return model_; }
    // A video order has no consignee: its block and the gap under it go, so
    // the page starts with the payment. The openers call it after setModel.
    void hideConsigneeOfVideoOrder();
    void bingFahuoWithBlock(base::Callback<void()> block) { fahuoSuccessBlock = std::move(block); }

    void viewWillAppear(bool animated) override;

    // "发货".
    void sendGoods();
    // "付款": the payment picker for this order.
    void payOrder();

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&, int) override;
    std::optional<double> tableView_heightForFooterInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> tableView_viewForFooterInSection(ui::TableView&, int) override;

    bool textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                 const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    // The blocks of the page; the openers hide the first two for a video order.
    std::shared_ptr<ui::View> backView;
    std::shared_ptr<ui::View> bottomBackView;
    std::shared_ptr<ui::View> payView;
    std::shared_ptr<ui::TableView> tableView;
    // The ship block, made only when the order may be shipped from here.
    std::shared_ptr<ui::View> unSendGoodsView;
    std::shared_ptr<ui::TextField> numText;
    // "付款", made only for the buyer's unpaid order.
    std::shared_ptr<ui::Button> payOrderBtn;
    std::shared_ptr<AutoContentSizeScrollView> scrollView;
    std::shared_ptr<LinerLayoutVIew> linerView;

protected:
    void createViews() override;

private:
    void addBlock(const std::shared_ptr<ui::View>& block);
    void buildConsignee();
    void buildPayment();
    void buildGoods();
    void buildShipping();
    void buildPaying();
    void shipped();

    OrderModelPtr model_;
    int state_ = 0;
    bool isUnprocessedOrder_ = false;
    bool payable_ = false;
    base::Callback<void()> fahuoSuccessBlock;
    // Blocks stack in the order they were added.
    double nextTop_ = 0;
};
