#pragma once
// "买家评论": one written comment on a finished order. On success the order
// is marked evaluated (the opener's record too), "OrderListReload" tells the
// lists, and the screen closes; a failed send keeps the text for another try.

#include <memory>

#include "app/model/ModelForward.hpp"
#include "app/widgets/QivDoneToolbar.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/ViewController.hpp"

class QivOrderCommentViewController : public ui::ViewController, public ui::TextViewDelegate {
public:
    static constexpr const char* kOrderListReload = "OrderListReload";

    ~QivOrderCommentViewController() override;
    void initWithOrderModel(const OrderModelPtr& order);
    void viewDidLoad() override;

    void submitBtClicked();
    void textFieldDone();
    // The bar over the keyboard: "完成" puts the keyboard away.
    std::shared_ptr<QivDoneToolbar> createToolbar();

    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    bool textViewShouldEndEditing(ui::TextView& textView) override;
    bool textView_shouldChangeTextInRange(ui::TextView& textView, base::text::Range range,
                                          const std::string& text) override;

    const OrderModelPtr& orderModel() const { return orderModel_; }
    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<ui::Label> tripsLable;
    std::shared_ptr<ui::Button> submitButton;

private:
    void back();

    OrderModelPtr orderModel_;
    std::shared_ptr<QivDoneToolbar> toolbar_;
};
