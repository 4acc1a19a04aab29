#pragma once
// The buyer's request for their money back: "申请退款" of a paid order not yet
// shipped (the whole amount) or "申请退货" of a shipped one (an amount up to
// what was paid, the goods to be sent back). The goods of the order head the
// page; the buyer describes the problem and taps "确认提交". The amount is
// checked in fen before anything is sent; a request made closes the screen.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/Money.hpp"
#include "app/model/ModelForward.hpp"
#include "app/orders/OrderRefundView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/ViewController.hpp"

class QivOrderRefundViewController : public ui::ViewController,
                                     public ui::TextFieldDelegate,
                                     public ui::TextViewDelegate {
public:
    static constexpr double kCheckSeconds = 1.0;

    // The title of the request an order in `orderState` makes ("" for none).
    static std::string titleOfState(int orderState);

    void initWithOrderModel(const OrderModelPtr& order);
    void viewDidLoad() override;

    void backButtonClicked();
    void submitBtClicked();
    void closeKeyBoard();
    void nextTextField();
    void prevTextField();
    void textFieldDone();
    // The form's fields that take text, in order: the amount, then the description.
    std::vector<std::shared_ptr<ui::View>> inputViews() const;

    bool textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                 const std::string& replacement) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    bool textView_shouldChangeTextInRange(ui::TextView& textView, base::text::Range range,
                                          const std::string& replacement) override;

    const OrderModelPtr& orderModel() const { return orderModel_; }
    std::shared_ptr<ui::ScrollView> contentView;
    std::shared_ptr<OrderRefundView> refuseview;
    std::shared_ptr<ui::Button> submitButton;

private:
    void createToolbar();
    void moveFocus(int step);
    // The amount to send, or the text saying why there is none.
    std::optional<Money> checkedAmount(std::string& why) const;

    OrderModelPtr orderModel_;
};
