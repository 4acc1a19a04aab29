#pragma once
// One goods line of an order's blocks: picture, name, price, author, its
// size and colour, and the count. A line is 96 points high where it is placed.

#include <memory>
#include <string>

#include "app/model/ModelForward.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class OrderItemView : public ui::View {
public:
    static constexpr double kHeight = 96;

    void initWithFrame(const gfx::Rect& frame) override;
    static constexpr double kMargin = 20;

    void refleshData(const GoodsModel& goods);
    // The same line with the picture `margin` points in from the left (the
    // texts and the price keep their distance to it) and loaded from `imageURL`.
    void refleshData(const GoodsModel& goods, double margin, const std::string& imageURL);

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
