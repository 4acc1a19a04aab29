#pragma once
// The header of an order on the second order list: a grey band, then the
// tab's state on the left and the order number on the right.

#include <memory>

#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class OrderHeaderView : public ui::View {
public:
    static constexpr double kHeight = 45;

    void initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<ui::Label> statusLabel;
    std::shared_ptr<ui::Label> orderNoLabel;
};
