#pragma once
// The footer of an order or a refund request on the second order list: when
// it was ordered (and asked back), and up to three buttons the tab's state
// offers; each button carries its section's record for the list.

#include <memory>
#include <string>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "app/widgets/CusButton.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class OrderFooterView : public ui::View {
public:
    static constexpr double kHeight = 41;

    void initWithFrame(const gfx::Rect& frame) override;
    // An order of the tab with `status` (10, 20, 30, 40).
    void refleshData(const OrderModelPtr& order, int status);
    // A refund request of the refunds tab.
    void refleshData(const RefundReturnModelPtr& refund);
    // The titles of the buttons shown, left to right.
    std::vector<std::string> shownTitles() const;

    std::shared_ptr<ui::Label> orderTimeLable;
    std::shared_ptr<ui::Label> orderTimeValueLable;
    std::shared_ptr<ui::Label> applyTimeLable;
    std::shared_ptr<ui::Label> tuikuanLable;
    std::shared_ptr<CusButton> operateBt0;
    std::shared_ptr<CusButton> operateBt1;
    std::shared_ptr<CusButton> operateBt2;

private:
    void offer(const std::shared_ptr<CusButton>& button, const std::string& title);
    void packButtons(double bt2Width, double bt2Margin);
};
