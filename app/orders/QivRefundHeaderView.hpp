#pragma once
// The header of a refund or return request on the seller's refund list: where
// it stands (by the list it is on) and whether it is a refund or a return, the
// order number, when the order was placed and when the request was made.

#include <memory>
#include <string>

#include "app/model/ModelForward.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class QivRefundHeaderView : public ui::View {
public:
    // Four lines: a refused or agreed state and the two times with their
    // seconds are too long to share a line on a phone's width.
    static constexpr double kHeight = 80;

    // The state text of a request on list `type` (1 waiting, 2 goods coming back, 3 closed).
    static std::string stateText(const RefundReturnModel& refund, int type);

    void initWithFrame(const gfx::Rect& frame) override;
    void bindHeaderDataWithRefundM(const RefundReturnModel& refund, int type);

    // "退款" for money only, "退货" for goods coming back.
    static std::string kindText(const RefundReturnModel& refund);

    std::shared_ptr<ui::Label> titleStateLabel;
    std::shared_ptr<ui::Label> kindLabel;
    std::shared_ptr<ui::Label> orderNumLabel;
    std::shared_ptr<ui::Label> buyTimeLabel;
    std::shared_ptr<ui::Label> applyTimeLabel;
};
