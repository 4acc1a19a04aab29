/*
 * Builds, places and fills a row of the on-sale lists. initWithStyle() creates the subviews,
 * layoutSubviews() sets the frames that depend on the row's width, and bindGoodsModelWithGm()
 * fills them again whenever the row is given goods. The row keeps those goods in curGm and passes
 * them to the two tap callbacks, so the callbacks must be bound before a tap can arrive.
 */
#include "app/seller/QivOnSellDrawTableViewCell.hpp"

#include <cstdint>
#include <cstdlib>

#include "app/foundation/DVUtils.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/Layer.hpp"

namespace {

std::shared_ptr<ui::Label> rowLabel(const gfx::Font& font, const gfx::Color& color) {
    auto label = ui::makeView<ui::Label>();
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

}  // namespace

void OnSellRowBase::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    auto content = contentView();
    checkStateImageView = ui::makeView<ui::ImageView>({12, 45, 20, 20});
    checkStateImageView->setImage(gfx::Image::named("onSelluncheck"));
    content->addSubview(checkStateImageView);
    // Added after the 20 point tick image and so lying over it: the whole strip left of the
    // picture at x 44 takes the tap, over the full height of the row.
    checkBtn = ui::makeView<ui::Button>({0, 0, 44, kRowHeight});
    content->addSubview(checkBtn);
    leftImageView = ui::makeView<ui::ImageView>({44, 15, 80, 80});
    leftImageView->setContentMode(ui::ContentMode::AspectFill);
    leftImageView->setClipsToBounds(true);
    leftImageView->setBackgroundColor(gfx::Color::fromRGB(238, 238, 238));
    content->addSubview(leftImageView);
    titleLabel = rowLabel(gfx::Font::boldSystem(15), gfx::Color::fromRGB(53, 53, 53));
    authorLabel = rowLabel(gfx::Font::system(13), gfx::Color::fromRGB(120, 120, 120));
    publishTimeLabel = rowLabel(gfx::Font::system(12), gfx::Color::fromRGB(150, 150, 150));
    priceLabel = rowLabel(gfx::Font::system(15), gfx::Color::fromRGB(230, 90, 80));
    // No frames yet; layoutSubviews() sets them once the width is known.
    for (const auto& label : {titleLabel, authorLabel, publishTimeLabel, priceLabel}) content->addSubview(label);
    editBtn = ui::makeView<ui::Button>();
    editBtn->setTitle("编辑", ui::ControlState::Normal);
    editBtn->setTitleColor(gfx::Color::fromRGB(101, 200, 208), ui::ControlState::Normal);
    editBtn->titleLabel()->setFont(gfx::Font::system(14));
    editBtn->layer()->setCornerRadius(4);
    editBtn->layer()->setBorderWidth(1);
    editBtn->layer()->setBorderColor(gfx::Color::fromRGB(101, 200, 208));
    content->addSubview(editBtn);
    auto self = weakSelf<OnSellRowBase>();
    checkBtn->addAction(base::bind(self, &OnSellRowBase::checkBtnClick), ui::ControlEvents::TouchUpInside);
    editBtn->addAction(base::bind(self, &OnSellRowBase::editBtnClick), ui::ControlEvents::TouchUpInside);
    auto rule = ui::makeView<ui::View>({0, kRowHeight - 0.5, 320, 0.5});
    rule->setBackgroundColor(gfx::Color::fromRGB(230, 230, 230));
    rule->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    content->addSubview(rule);
}

void OnSellRowBase::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    // Text starts 10 after the picture (44 + 80 + 10) and leaves 75 for the edit button. At width
    // 320 it runs from 134 to 245 and the button from 252 to 308; the publishing time lies below
    // the button, so it may run on to 310.
    const double x = 134, textWidth = width - x - 75;
    titleLabel->setFrame({x, 14, textWidth, 20});
    authorLabel->setFrame({x, 38, textWidth, 17});
    publishTimeLabel->setFrame({x, 57, width - x - 10, 17});
    priceLabel->setFrame({x, 78, textWidth, 20});
    editBtn->setFrame({width - 68, 14, 56, 28});
}

void OnSellRowBase::bindGoodsModelWithGm(const GoodsModelPtr& gm) {
    // Kept even when null: the texts of the last goods then stay, but a tick reports null, which
    // the list's tick() ignores.
    curGm = gm;
    if (!gm) return;
    ui::setImageWithURL(leftImageView, gm->goods_image_url, nullptr);
    titleLabel->setText(gm->goods_name);
    authorLabel->setText("作者:" + gm->member_nick);
    // Text that doesn't start with a number comes out of strtol as 0.
    const auto seconds = static_cast<std::int32_t>(std::strtol(gm->goods_addtime.c_str(), nullptr, 10));
    publishTimeLabel->setText("发布时间:" + DVUtils::getTimeWithTimeStmp(seconds));
    priceLabel->setText("￥" + gm->goods_price.yuanText());
    // The list reads this flag to flip a tick, so it is set together with the image; a reused row
    // would otherwise carry the tick of its last goods.
    checkBtn->setSelected(gm->selected);
    checkStateImageView->setImage(gfx::Image::named(gm->selected ? "onSellcheck" : "onSelluncheck"));
}
