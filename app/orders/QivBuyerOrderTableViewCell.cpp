#include "app/orders/QivBuyerOrderTableViewCell.hpp"

#include <string>

#include "app/model/GoodsModel.hpp"
#include "app/model/SpecModel.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/ImageDownloader.hpp"

namespace {

const gfx::Color kOrderRowText = gfx::Color::fromRGB(77, 77, 77);
const gfx::Color kOrderRowDetail = gfx::Color::fromRGB(140, 140, 140);
const gfx::Color kOrderRowBackground = gfx::Color::fromRGB(248, 248, 248);

std::shared_ptr<ui::Label> orderRowLabel(double size, const gfx::Color& color) {
    auto label = ui::makeView<ui::Label>();
    label->setFont(gfx::Font::system(size));
    label->setTextColor(color);
    return label;
}

}  // namespace

std::string QivBuyerOrderTableViewCell::specText(const GoodsModel& gm, std::size_t index) {
    if (index >= gm.spec_name.size() || !gm.spec_name[index]) return "";
    return gm.spec_name[index]->spec_name + ":" + gm.spec_name[index]->spec_value_name;
}

void QivBuyerOrderTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    contentView()->setBackgroundColor(kOrderRowBackground);
    leftImageView = ui::makeView<ui::ImageView>();
    leftImageView->setContentMode(ui::ContentMode::AspectFill);
    leftImageView->setClipsToBounds(true);
    leftImageView->setBackgroundColor(gfx::Color::fromRGB(230, 230, 230));
    goodsNameLabel = orderRowLabel(15, kOrderRowText);
    priceLabel = orderRowLabel(15, kOrderRowText);
    priceLabel->setTextAlignment(gfx::TextAlignment::Right);
    sizeLabel = orderRowLabel(13, kOrderRowDetail);
    colorLabel = orderRowLabel(13, kOrderRowDetail);
    numLabel = orderRowLabel(13, kOrderRowDetail);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             leftImageView, goodsNameLabel, priceLabel, sizeLabel, colorLabel, numLabel}) {
        contentView()->addSubview(view);
    }
}

void QivBuyerOrderTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    leftImageView->setFrame({15, 15, 95, 95});
    goodsNameLabel->setFrame({122, 15, w - 122 - 95, 20});
    priceLabel->setFrame({w - 95, 15, 83, 20});
    sizeLabel->setFrame({122, 45, w - 134, 18});
    colorLabel->setFrame({122, 67, w - 134, 18});
    numLabel->setFrame({122, 89, w - 134, 18});
}

void QivBuyerOrderTableViewCell::bindGoodsModelWithGm(const GoodsModel& gm) {
    // Asked even without an address, so a reused row lets the goods before go.
    ui::setImageWithURL(leftImageView, gm.goods_image_url, nullptr);
    switch (gm.gc_id_1) {
        case 1:
            sizeLabel->setText("尺寸:" + gm.goods_size);
            colorLabel->setText("材质:" + gm.goods_material);
            numLabel->setText("数量:" + gm.goods_num);
            break;
        case 3:
            sizeLabel->setText(specText(gm, 0));
            colorLabel->setText(specText(gm, 1));
            numLabel->setText("数量:" + gm.goods_num);
            break;
        default:
            // A video has no size or colour; a reused row must not keep another goods' lines.
            sizeLabel->setText("");
            colorLabel->setText("");
            numLabel->setText("时长:" + gm.goods_video_time);
            break;
    }
    goodsNameLabel->setText(gm.goods_name);
    priceLabel->setText("￥" + gm.goods_price.yuanText());
}
