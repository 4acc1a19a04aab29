#pragma once
// Buying one video ("下载影像"): no cart, no address, no freight. The member may
// pay part from the balance with the pay password, take a video voucher and
// choose how to pay the rest; "确定下载" places the purchase directly (the
// second buying step with is_video 1). Once the purchase exists, a further tap
// pays that same pay_sn again and never places a second one.
//
// The rows are rebuilt from the screen's values whenever they show, so the two
// fields are new each time; what was typed survives through the texts saved
// when a row is tapped.

#include <memory>
#include <string>

#include "app/foundation/Money.hpp"
#include "app/model/ModelForward.hpp"
#include "app/payments/QivPayment.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"

class AutoHorizontalGalleryView;
class PayMentWayViewController;
namespace ui {
class Button;
class Label;
}  // namespace ui

class QivVideoDownLoadViewController : public ui::ViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ui::TextFieldDelegate {
public:
    // The payment row's text while no method is chosen.
    static constexpr const char* kNoPaymentMethod = "选择支付方式";
    enum Row { kGoodsRow, kStateRow, kPaymentRow, kBalanceRow, kPasswordRow, kVoucherRow, kBuyRow, kRowCount };

    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void setGoods(const GoodsModelPtr& video) { goods = video; }

    // The download button.
    void buyBtnClick();
    // Whether the balance amount may be sent; says why not when it may not.
    bool checkSubmit();
    void backButtonClicked();
    // The spinner "数据加载中..." over the screen while the purchase is placed, and its end.
    void onGoodsLoading();
    void onGoodsLoaded();

    // A picked method or voucher, as their screens hand them back.
    void payMentPicked(const PaymentModelPtr& method);
    void voucherPicked(const VoucherModelPtr& voucher);

    // How the payment of the placed purchase ended.
    void payEnded(const QivPayment::Outcome& outcome);

    // The balance amount as typed, to the fen; nothing typed is none.
    Money balanceAmount() const;
    // The purchase the server placed, once it has.
    const OrderModelPtr& placedOrder() const { return placedOrder_; }
    bool isSubmitting() const { return submitting_; }

    // ui::TableViewDataSource / ui::TableViewDelegate
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return kRowCount; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView&, int) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // ui::TextFieldDelegate
    bool textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                 const std::string& replacement) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    GoodsModelPtr goods;
    MemberModelPtr curMM;
    PaymentModelPtr payModel;
    VoucherModelPtr VoucheModel;
    std::shared_ptr<ui::Label> payMentLabel;
    std::shared_ptr<ui::TextField> priceFieled;
    std::shared_ptr<ui::TextField> payPassTextFiled;
    std::shared_ptr<ui::Button> buyButton;
    std::string priceStr;
    std::string pwdStr;
    std::shared_ptr<PayMentWayViewController> payMentVc;
    std::shared_ptr<ui::TableView> _tableView;
    std::shared_ptr<ui::View> _tableViewHeader;
    std::shared_ptr<AutoHorizontalGalleryView> _scrollView;

private:
    void saveTexts();
    void reloadRows();
    void buildRow(ui::TableViewCell& cell, int row);
    Money voucherAmount() const;
    void placed(const OrderModelPtr& order);
    void payPlacedOrder();
    void showBoughtVideos(const std::string& text, double seconds);

    OrderModelPtr placedOrder_;
    bool submitting_ = false;
};
