#pragma once
// The goods tile of every two-column waterfall grid of goods: the picture at
// the column width, under it the name, the author's nickname and the price.
// Grids register it as "MyCell" and give every item the tile's own height
// (`heightForGoods`), so tile and layout never disagree.

#include <memory>

#include "app/model/GoodsModel.hpp"
#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

class RAMCollectionViewCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kIdentifier = "MyCell";
    // Image height of a goods without a usable picture size.
    static constexpr double kFallbackImageHeight = 100;
    // The text under the picture.
    static constexpr double kTextHeight = 50;
    // The marketplace keeps each goods picture whole (goods_image_url) and
    // this many pixels wide (goods_image).
    static constexpr double kSmallPictureWidth = 240;

    void initWithFrame(const gfx::Rect& frame) override;

    // Lays the tile out for the goods and fills it; every call replaces the
    // picture and all texts.
    void setModel(const GoodsModel& goods);
    void setFenlei(int fenlei) { fenlei_ = fenlei; }
    int fenlei() const { return fenlei_; }

    // One column of a two-column grid on the main screen.
    static double columnWidth();
    // The picture at the column width; a goods without both sides positive
    // gets the fallback height, so no size divides by zero.
    static double imageHeightForGoods(const GoodsModel& goods, double columnWidth);
    static double heightForGoods(const GoodsModel& goods, double columnWidth) {
        return imageHeightForGoods(goods, columnWidth) + kTextHeight;
    }
    // The picture a tile `columnWidth` points wide asks for: the small one
    // when the screen shows no more pixels than it has (decoding and shrinking
    // a whole picture the tile cannot show costs frames), else the whole one.
    static const std::string& pictureUrlForGoods(const GoodsModel& goods, double columnWidth);

    std::shared_ptr<ui::View> bgView;
    std::shared_ptr<ui::ImageView> iconImage;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> autoLabel;
    std::shared_ptr<ui::Label> priceLabel;

private:
    int fenlei_ = 0;
};
