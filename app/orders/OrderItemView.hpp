#pragma once
// One goods line of an order's blocks: picture, name, price, author, its
// size and colour, and the count. A line is 96 points high where it is placed.

#include <memory>

#include "app/model/ModelForward.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class OrderItemView : public ui::View {
public:
    static constexpr double kHeight = 96;

    void initWithFrame(const gfx::Rect& frame) override;
    void refleshData(const GoodsModel& goods);

    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Label> nameLable;
    std::shared_ptr<ui::Label> authorLable;
    std::shared_ptr<ui::Label> priceLable;
    std::shared_ptr<ui::Label> sizeLable;
    std::shared_ptr<ui::Label> otherLable;
    std::shared_ptr<ui::Label> colorLable;
    std::shared_ptr<ui::Label> buyNumLable;
    std::shared_ptr<ui::View> splateView;
};
