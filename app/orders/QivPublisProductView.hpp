#pragma once
// One goods of a seller's order in a code-built order cell: picture, name,
// author and price, size, colour and count, and an arrow. 100 points high.

#include <memory>

#include "app/model/ModelForward.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class QivPublisProductView : public ui::View {
public:
    static constexpr double kHeight = 100;

    void initWithFrame(const gfx::Rect& frame) override;
    void setModel(const GoodsModelPtr& model);
    const GoodsModelPtr& model() const { return model_; }

    std::shared_ptr<ui::ImageView> proImgView;
    std::shared_ptr<ui::Label> proNameLabel;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Label> priceLabel;
    std::shared_ptr<ui::Label> sizeLabel;
    std::shared_ptr<ui::Label> colorLabel;
    std::shared_ptr<ui::Label> numLabel;
    std::shared_ptr<ui::ImageView> arrow;

private:
    GoodsModelPtr model_;
};
