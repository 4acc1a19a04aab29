#pragma once
// One goods row of the prototype: picture, name, author, size, material,
// price and quantity, fixed placeholder texts laid out for a row 110 high.

#include <memory>

#include "platform/ui/View.hpp"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QivPublishShopProductView : public ui::View {
public:
    static constexpr double kRowHeight = 110;

    void initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<ui::ImageView> proImgView;
    std::shared_ptr<ui::Label> proNameLabel;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Label> sizeLabel;
    std::shared_ptr<ui::Label> priceLabel;
    std::shared_ptr<ui::Label> textureLabel;
    std::shared_ptr<ui::Label> numberLabel;
};
