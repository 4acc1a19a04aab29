#pragma once
// The form of a refund or return request: the amount (the whole order amount,
// fixed, for a paid order not yet shipped; typed, for a return) and the
// description of the problem.

#include <memory>

#include "app/model/ModelForward.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/View.hpp"

class OrderRefundView : public ui::View {
public:
    static constexpr double kHeight = 220;

    using ui::View::initWithFrame;
    void initWithFrame(const gfx::Rect& frame, const OrderModelPtr& order);

    std::shared_ptr<ui::TextField> pricetextField;
    std::shared_ptr<ui::TextView> textView;
    OrderModelPtr orderModel;
};
