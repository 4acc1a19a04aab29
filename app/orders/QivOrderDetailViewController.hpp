#pragma once
// The buyer's read-only "订单详情" of the second order list: it asks the
// server for the order and stacks its consignee, payment and goods blocks.

#include <memory>

#include "app/model/ModelForward.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"

class QivOrderDetailViewController : public ui::ViewController {
public:
    static constexpr double kGap = 21;

    // Only the order's number is read: the blocks show the order as the server has it now.
    void initWithOrderModel(const OrderModelPtr& order);
    void viewDidLoad() override;

    void backButtonClicked();
    void loadingData();
    void refleshView(const OrderModelPtr& order);

    const OrderModelPtr& model() const { return model_; }
    std::shared_ptr<ui::ScrollView> contentView;
    std::shared_ptr<ui::View> addressView;
    std::shared_ptr<ui::View> payInfoView;
    std::shared_ptr<ui::View> itemsView;

private:
    OrderModelPtr model_;
};
