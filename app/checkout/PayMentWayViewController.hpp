#pragma once
// The payment method picker (storyboard "FirmOrderStoryboard", scene
// "PayMentMode2"): the methods the server offers. Given a pick block it only
// chooses (the block hears the method and the picker closes); given an
// existing unpaid order instead, a tap pays that order's pay_sn through the
// method's handle at once and the result decides where the member goes; the
// amount that pay_sn pays shows above the methods, noting when it settles
// other orders placed together. It never places an order itself.

#include <memory>
#include <string>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "app/payments/QivPayment.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class PayMentWayViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    using PickBlock = base::Callback<void(const PaymentModelPtr& method)>;

    void init() override;
    void viewDidLoad() override;

    // Choosing mode.
    void bindPayMentModeWithPy(PickBlock block) { pyblock = std::move(block); }
    // Paying mode: the order to pay.
    void setCurMom(const OrderModelPtr& order) { curMom = order; }

    // Back to the checkout that chose; paying an order, to the root of the stack.
    void backBtnClick();

    // How a payment started here ended.
    void payEnded(const QivPayment::Outcome& outcome);

    // A payment that did not go through leaves its order among the buyer's
    // orders awaiting payment: a new list of them is pushed over `payer`
    // (its back button returns to the root) with the outcome told over it.
    static void showUnpaidOrders(ui::ViewController& payer, const QivPayment::Outcome& outcome);

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(arr.size()); }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::shared_ptr<ui::TableView> mainTableView;
    // Paying mode: what a tap pays, shown above the methods.
    std::shared_ptr<ui::Label> amountLabel;
    std::vector<PaymentModelPtr> arr;
    PickBlock pyblock;
    OrderModelPtr curMom;

private:
    static constexpr double kAmountHeight = 56;
    // The buyer's orders awaiting payment, and how many pages of them are read
    // at most for the others under the same pay number.
    static constexpr int kUnpaidOrderState = 10;
    static constexpr int kMostUnpaidPagesRead = 5;

    static std::string amountText(const OrderModel& order, bool settlesOthers);
    void lookForOrdersPaidTogether(int page);
    std::shared_ptr<ui::View> amountHeader();
    void loadList();
    void pay(const PaymentModel& method);
    // "支付成功" and back to the root of the stack.
    void paid();
};
