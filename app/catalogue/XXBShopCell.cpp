/*
 * Draws one goods tile whose layout depends on the edit flag. setGoodsModel stores the goods and
 * flag and asks for a layout pass; layoutSubviews then shows or hides the strip and tick.
 */
#include "app/catalogue/XXBShopCell.hpp"

#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageDownloader.hpp"

void XXBShopCell::initWithFrame(const gfx::Rect& frame) {
    XXBWaterFlowViewCell::initWithFrame(frame);
    imageView_ = ui::makeView<ui::ImageView>();
    imageView_->setContentMode(ui::ContentMode::AspectFill);
    // AspectFill can draw beyond the frame, so the overflow is cut off.
    imageView_->setClipsToBounds(true);
    addSubview(imageView_);
    bgView_ = ui::makeView<ui::View>();
    bgView_->setBackgroundColor(gfx::Color::white());
    bgView_->setHidden(true);
    addSubview(bgView_);
    checkView_ = ui::makeView<ui::ImageView>();
    checkView_->setBackgroundColor(gfx::Color::clear());
    checkView_->setHidden(true);
    addSubview(checkView_);
}

void XXBShopCell::setGoodsModel(const GoodsModelPtr& goods, bool edit) {
    goodsModel_ = goods;
    edit_ = edit;
    // Null goods load an empty address and show the unticked image.
    ui::setImageWithURL(imageView_, goods ? goods->goods_image_url : std::string(), gfx::Image::named("loading"));
    checkView_->setImage(gfx::Image::named(goods && goods->selected ? "check.png" : "uncheck.png"));
    setNeedsLayout();
}

void XXBShopCell::layoutSubviews() {
    const auto size = bounds().size;
    bgView_->setHidden(!edit_);
    checkView_->setHidden(!edit_);
    if (!edit_) {
        imageView_->setFrame({0, 0, size.width, size.height});
        return;
    }
    // A tile of 100 by 170 gives a picture 150 high, a strip from 150 to 180 and the tick at (79,
    // 152).
    const double imageHeight = size.height - kEditExtraHeight;
    imageView_->setFrame({0, 0, size.width, imageHeight});
    bgView_->setFrame({0, imageHeight, size.width, kEditStripHeight});
    checkView_->setFrame({size.width - 7 - 14, imageHeight + 2, 14, 14});
}
