#pragma once
// The goods block of an order: a line a goods and the total under them. It
// takes the height its lines need; the caller reads it back from the frame.

#include "app/model/ModelForward.hpp"
#include "platform/ui/View.hpp"

class OrderItemsView : public ui::View {
public:
    using ui::View::initWithFrame;
    void initWithFrame(const gfx::Rect& frame, const OrderModelPtr& order);
};
