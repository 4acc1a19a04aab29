#pragma once
// The consignee block of an order: name, phone (the mobile, else the fixed
// line) and the address, over a line.

#include "app/model/ModelForward.hpp"
#include "platform/ui/View.hpp"

class OrderAddressView : public ui::View {
public:
    using ui::View::initWithFrame;
    void initWithFrame(const gfx::Rect& frame, const OrderModelPtr& order);
};
