#pragma once
// The order confirmation (storyboard "FirmOrderStoryboard", scene
// "CommitOrder"): the preview of the first buying step with its address and
// freight, goods by store, a voucher, part or all paid from the balance with
// the pay password, and the payment method. Submitting places the order once;
// a later submit pays that same order again rather than placing another. An
// Alipay or UnionPay payment that does not go through leads to the buyer's
// unpaid orders, where the order is paid later; after WeChat Pay the order
// stays here to be paid again.
//
// The amount left to pay is kept in fen and worked out afresh from its parts
// (goods, freight, voucher, balance) on every change, so it never drifts.

#include <memory>
#include <string>

#include "app/foundation/Money.hpp"
#include "app/model/ModelForward.hpp"
#include "app/payments/QivPayment.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"

class AutoContentSizeScrollView;
class LinerLayoutVIew;
class QivMyVoucherViewController;
namespace ui {
class Button;
class Label;
}  // namespace ui

class FirmOrderViewController : public ui::ViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::TextFieldDelegate {
public:
    // What "选择支付方式" in the method row means: nothing chosen yet.
    static constexpr const char* kNoPaymentMethod = "选择支付方式";

    void init() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The preview of the first buying step; its address is the first one used.
    void bindDataWithMom(const OrderModelPtr& preview);
    const OrderModelPtr& preview() const { return curMom; }

    // The cart-line text the submit sends back as `cart_id`.
    std::string totalString;
    // 0 buying at once, 1 from the cart.
    int ifcart = 0;

    // Actions of the rows and buttons.
    void selectAddressBtn();
    void selectBtnClick();
    void selectPayMentBtn();
    void commitOrder();
    void backBtn();
    void backBtnClick();
    void SingleTap();

    // A picked address, voucher or payment method, as their screens hand them back.
    void confWithAddress(const AddressModelPtr& address);
    void voucherPicked(const VoucherModelPtr& voucher);
    void payMentPicked(const PaymentModelPtr& method);

    // How the payment of the placed order ended.
    void payEnded(const QivPayment::Outcome& outcome);

    // What is left to pay as the screen sees it, and its parts.
    Money money() const { return money_; }
    Money allGoodsP() const { return allGoodsP_; }
    // The order the server placed, once it has.
    const OrderModelPtr& placedOrder() const { return placedOrder_; }
    bool isSubmitting() const { return submitting_; }

    // ui::TableViewDataSource / ui::TableViewDelegate
    int numberOfSectionsInTableView(ui::TableView&) override;
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&, int) override;
    std::optional<double> tableView_heightForFooterInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> tableView_viewForFooterInSection(ui::TableView&, int section) override;

    // ui::TextFieldDelegate
    bool textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                 const std::string& replacement) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    std::shared_ptr<AutoContentSizeScrollView> mainScrollView;
    std::shared_ptr<LinerLayoutVIew> linerLyoutView;
    std::shared_ptr<ui::View> addressView, yuerView, paymentPswView, voucherView, payModeView, creditView;
    std::shared_ptr<ui::Label> nameLabel, phoneLabel, addressLabel;
    std::shared_ptr<ui::TableView> goodsTabView;
    std::shared_ptr<ui::Label> payModeLabel, voucherLabel, availableBalanceLabel, availableCreditLabel, amountAll;
    std::shared_ptr<ui::TextField> useBalancetextF, paymentPswtextF, useCredittextF;
    std::shared_ptr<ui::Button> commitButton;

    AddressModelPtr curAm;
    StoreModelPtr curSm;
    VoucherModelPtr curVm;
    PaymentModelPtr curPayM;
    StoreModelList storeArr;
    std::shared_ptr<ui::ViewController> payMentVc;
    std::shared_ptr<QivMyVoucherViewController> voucherVc;
    // The address book last opened from the address row (a new one each time).
    std::shared_ptr<ui::ViewController> addressVC;

private:
    void buildView();
    std::shared_ptr<ui::View> addRow(double height, const std::string& title, bool tappable);
    void countFareWithCityId(int city_id, int area_id);
    void countFareWithStoreModel(const StoreModel& reply);
    void calculateTotalFeeByTextField(ui::TextField& field);
    // Text the screen itself puts into the balance field: it is worked out again.
    void setBalanceText(const std::string& text);
    Money balanceAmount() const;
    void setPasswordRowShown(bool shown);
    // Scrolls the page so `row` stands above the bottom bar and the keyboard.
    void bringIntoView(ui::View& row);
    // What is due once the voucher is taken off, before the balance.
    Money dueBeforeBalance() const;
    void recompute();
    void showAmount();
    std::string productName() const;
    void placed(const OrderModelPtr& order);
    void payPlacedOrder();
    void lockOrderRows();
    void paid(double seconds);

    OrderModelPtr curMom;
    OrderModelPtr placedOrder_;
    // The method of the payment last handed to its service.
    std::string payingWith_;
    Money allGoodsP_;
    Money yunfei;
    // The freight reply's sum while it is taken in; nothing between replies.
    Money allFare;
    Money liquan;
    Money yue;
    Money money_;
    bool submitting_ = false;
    bool recalculating_ = false;
    // Where the view rests while no field is lifted above the keyboard.
    double restingY_ = 0;
    bool lifted_ = false;
};
