#include "app/live/QivMyVideoCell.hpp"

#include "app/foundation/DVUtils.hpp"
#include "platform/ui/ImageDownloader.hpp"

void QivMyVideoCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    selectedView = ui::makeView<ui::ImageView>({10, 0, 14, 14});
    addSubview(selectedView);
    thumbView = ui::makeView<ui::ImageView>({20, 0, kThumbSide, kThumbSide});
    thumbView->setContentMode(ui::ContentMode::AspectFit);
    contentView()->addSubview(thumbView);
    auto line = [this](const gfx::Font& font, gfx::Color colour) {
        auto label = ui::makeView<ui::Label>();
        label->setFont(font);
        label->setTextColor(colour);
        contentView()->addSubview(label);
        return label;
    };
    const auto grey = gfx::Color::fromRGB(102, 102, 102);
    nameLable = line(DVUtils::getFontWithPX(24), gfx::Color::fromRGB(105, 178, 196));
    authorLable = line(DVUtils::getFontWithPX(18), grey);
    publicTimeLable = line(DVUtils::getFontWithPX(18), grey);
    priceLable = line(DVUtils::getFontWithPX(18), gfx::Color::fromRGB(242, 138, 26));
}

void QivMyVideoCell::refleshData(const GoodsModel& goods, float cellwidth, float cellheight, bool edit) {
    const double width = cellwidth;
    const double height = cellheight;
    selectedView->setHidden(!edit);
    selectedView->setFrame({10, (height - 14) / 2, 14, 14});
    if (edit) selectedView->setImage(gfx::Image::named(goods.selected ? "check.png" : "uncheck.png"));

    const double thumbLeft = edit ? 44 : 20;
    thumbView->setFrame({thumbLeft, (height - kThumbSide) / 2, kThumbSide, kThumbSide});
    ui::setImageWithURL(thumbView, goods.goods_image);

    const double textLeft = thumbLeft + kThumbSide + 10;
    const double textWidth = width - textLeft - thumbLeft;
    nameLable->setFrame({textLeft, 15, textWidth, 16});
    nameLable->setText(goods.goods_name);
    authorLable->setFrame({textLeft, 37, textWidth, 16});
    authorLable->setText("作者：" + goods.member_nick);
    publicTimeLable->setFrame({textLeft, 59, textWidth, 16});
    publicTimeLable->setText("发布时间:" + goods.goods_addtime);
    priceLable->setFrame({textLeft, 86, textWidth, 16});
    priceLable->setText("¥" + goods.goods_price.yuanText());
}
