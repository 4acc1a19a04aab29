#pragma once
// The payment block of an order: method and number, amount and the server's
// state text, the balance used, and when it was ordered.

#include "app/model/ModelForward.hpp"
#include "platform/ui/View.hpp"

class OrderPayInfoView : public ui::View {
public:
    using ui::View::initWithFrame;
    void initWithFrame(const gfx::Rect& frame, const OrderModelPtr& order);
};
