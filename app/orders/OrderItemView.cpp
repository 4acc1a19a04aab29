/*
 * Shows one goods record as a line of labels beside a picture. initWithFrame only creates and
 * styles the subviews; their frames are set in refleshData, because they depend on the margin and
 * on which texts the goods have. The view therefore needs its final bounds before it is filled,
 * and must be filled again if its size changes. The one-argument refleshData forwards to the full
 * one with the standard margin and the goods' own picture address.
 */
#include "app/orders/OrderItemView.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/SpecModel.hpp"
#include "platform/ui/ImageDownloader.hpp"

namespace {

const gfx::Color kOrderItemText = gfx::Color(0.46, 0.46, 0.46, 1);
const gfx::Color kOrderItemLine = gfx::Color(0.67, 0.67, 0.67, 1);
constexpr double kOrderItemStep = 19;
// From the right edge.
constexpr double kPriceStart = 86;

}  // namespace

void OrderItemView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    imageView = ui::makeView<ui::ImageView>();
    imageView->setContentMode(ui::ContentMode::AspectFit);
    addSubview(imageView);
    auto label = [this] {
        auto made = ui::makeView<ui::Label>();
        made->setFont(DVUtils::getFontWithPX(18));
        made->setTextColor(kOrderItemText);
        addSubview(made);
        return made;
    };
    nameLable = label();
    authorLable = label();
    priceLable = label();
    priceLable->setTextAlignment(gfx::TextAlignment::Right);
    sizeLable = label();
    otherLable = label();
    colorLable = label();
    buyNumLable = label();
    splateView = ui::makeView();
    splateView->setBackgroundColor(kOrderItemLine);
    addSubview(splateView);
}

void OrderItemView::refleshData(const GoodsModel& goods) { refleshData(goods, kMargin, goods.goods_image_url); }

void OrderItemView::refleshData(const GoodsModel& goods, double margin, const std::string& imageURL) {
    const double w = bounds().width();
    const double h = bounds().height();
    // Left edge of the texts: the 64 point picture plus a gap of 8. With a margin of 20 that is
    // 92.
    const double x = margin + 72;
    imageView->setFrame({margin, (h - 64) / 2, 64, 64});
    // Asked even without an address, so a line bound again lets the goods before go.
    ui::setImageWithURL(imageView, imageURL, nullptr);
    // Leaves `x` free on both sides so the name stays clear of the price. At a width of 320 and a
    // margin of 20 it runs from 92 to 228, and the price starts at 234.
    nameLable->setFrame({x, 12, w - 2 * x, 16});
    nameLable->setText(goods.goods_name);
    // The price starts where it does on every line and ends `margin` from the right.
    priceLable->setFrame({w - kPriceStart, 12, kPriceStart - margin, 16});
    priceLable->setText("¥" + goods.goods_price.yuanText());
    authorLable->setFrame({x, 31, w - x - margin, 16});
    authorLable->setText("作者：" + goods.member_nick);

    // Top of the next free spec line. specLine moves it down by 19 each time it places a label, so
    // the first is at 50 and the second at 69.
    double y = 50;
    auto specLine = [&](const std::shared_ptr<ui::Label>& line, const std::string& text) {
        line->setFrame({x, y, w - x - margin, 16});
        line->setText(text);
        line->setHidden(false);
        y += kOrderItemStep;
    };
    // A spec object wins over goods_size, even if its own fields are empty. The labels are hidden
    // first, and specLine shows again just those with a text; when the size is empty the colour
    // moves up to 50 instead of leaving a gap.
    if (goods.goods_spec) {
        sizeLable->setHidden(true);
        colorLable->setHidden(true);
        otherLable->setHidden(true);
        if (!goods.goods_spec->size.empty()) specLine(sizeLable, "尺寸:" + goods.goods_spec->size);
        if (!goods.goods_spec->color.empty()) specLine(colorLable, "颜色:" + goods.goods_spec->color);
    } else if (!goods.goods_size.empty()) {
        specLine(sizeLable, "尺寸:" + goods.goods_size);
    }
    // Measured from the bottom, so its place does not depend on how many spec lines were set.
    buyNumLable->setFrame({x, h - 28, w - x - margin, 16});
    buyNumLable->setText("数量:" + goods.goods_num);
    // Half a point high, along the bottom edge inside the line's own bounds.
    splateView->setFrame({0, h - 0.5, w, 0.5});
}
