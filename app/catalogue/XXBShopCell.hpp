#pragma once
// A favorite goods in the favorites' waterfall: its picture filling the tile,
// and in edit mode a white strip under it with the tick of the goods'
// `selected` flag. Edit mode makes the tile 20 points taller; the 30-point
// strip reaches 10 points past it, into the gap under the tile.

#include <memory>

#include "app/model/GoodsModel.hpp"
#include "app/widgets/XXBWaterFlowViewCell.hpp"
#include "platform/ui/ImageView.hpp"

class XXBShopCell : public XXBWaterFlowViewCell {
public:
    static constexpr double kEditExtraHeight = 20;
    static constexpr double kEditStripHeight = 30;

    void initWithFrame(const gfx::Rect& frame) override;
    void setGoodsModel(const GoodsModelPtr& goods, bool edit);
    void layoutSubviews() override;

    const GoodsModelPtr& goodsModel() const { return goodsModel_; }
    bool isEdit() const { return edit_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
    const std::shared_ptr<ui::ImageView>& checkView() const { return checkView_; }

private:
    GoodsModelPtr goodsModel_;
    bool edit_ = false;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::View> bgView_;
    std::shared_ptr<ui::ImageView> checkView_;
};
