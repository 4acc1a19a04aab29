/*
 * Draws one goods entry at fixed positions: a picture on the left, text lines from x = 100, and an
 * arrow at the right edge. initWithFrame creates the subviews once from the frame's width, and
 * setModel only fills them, so the view can be given another goods without being rebuilt.
 */
#include "app/orders/QivPublisProductView.hpp"

#include "app/model/GoodsModel.hpp"
#include "app/model/SpecModel.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageDownloader.hpp"

namespace {

const gfx::Color kProductText = gfx::Color::fromRGB(53, 53, 53);

}  // namespace

void QivPublisProductView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    const double w = frame.width();
    auto line = ui::makeView({0, 0, w, 0.5});
    line->setBackgroundColor(gfx::Color::fromRGB(221, 221, 221));
    addSubview(line);
    proImgView = ui::makeView<ui::ImageView>({10, 10, 80, 80});
    proImgView->setBackgroundColor(gfx::Color::fromRGB(230, 230, 230));
    addSubview(proImgView);
    arrow = ui::makeView<ui::ImageView>({w - 17 - 11, 47, 11, 15});
    arrow->setImage(gfx::Image::named("icon_gray_arrow"));
    addSubview(arrow);
    // Every text line shares the left edge, height, font and colour, so callers give only the top
    // and the width. Lines are 18 apart, which matches their height.
    auto label = [&](double y, double width) {
        auto made = ui::makeView<ui::Label>({100, y, width, 18});
        made->setFont(gfx::Font::system(13));
        made->setTextColor(kProductText);
        addSubview(made);
        return made;
    };
    proNameLabel = label(5, w - 130);
    nameLabel = label(23, w - 200);
    // The helper fixes x at 100, so the price is made with no width and then moved to the right:
    // at a width of 320 it spans 210 to 310.
    priceLabel = label(23, 0);
    priceLabel->setFrame({w - 110, 23, 100, 18});
    priceLabel->setTextAlignment(gfx::TextAlignment::Right);
    sizeLabel = label(41, w - 130);
    colorLabel = label(59, w - 130);
    numLabel = label(77, w - 130);
}

void QivPublisProductView::setModel(const GoodsModelPtr& model) {
    model_ = model;
    if (!model) return;
    ui::setImageWithURL(proImgView, model->image_240_url, nullptr);
    proNameLabel->setText(model->goods_name);
    nameLabel->setText("作者:" + model->member_nick);
    priceLabel->setText("￥" + model->goods_price.yuanText());
    // Goods without a specification keep the bare captions for size and colour.
    sizeLabel->setText("尺寸:" + (model->goods_spec ? model->goods_spec->size : std::string()));
    colorLabel->setText("颜色:" + (model->goods_spec ? model->goods_spec->color : std::string()));
    numLabel->setText("数量:" + model->goods_num);
}
