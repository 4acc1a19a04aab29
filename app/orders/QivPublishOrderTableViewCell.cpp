/*
 * Builds and fills a table cell that shows a whole order: a top band with state and number, a
 * stack of goods views, and a bottom band with the order time and the ship button. initWithStyle
 * makes the fixed views, while setModel rebuilds the goods views and moves the bottom band under
 * them. setState has to come before setModel, which turns the stored state into text and button
 * visibility. The row height has to come from heightForGoods for the same goods count, or the
 * bottom band and the row's edge part ways.
 */
#include "app/orders/QivPublishOrderTableViewCell.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/OrderModel.hpp"

namespace {

const gfx::Color kCellText = gfx::Color::fromRGB(53, 53, 53);

std::shared_ptr<ui::Label> cellLabel(const gfx::Color& color) {
    auto label = ui::makeView<ui::Label>();
    label->setFont(gfx::Font::system(13));
    label->setTextColor(color);
    return label;
}

}  // namespace

// Two goods give 30 + 2 * kHeight + 30; setModel lays its views out by the same sum.
double QivPublishOrderTableViewCell::heightForGoods(std::size_t goods) {
    return kBand + static_cast<double>(goods) * QivPublisProductView::kHeight + kBand;
}

void QivPublishOrderTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    const double w = bounds().width() > 0 ? bounds().width() : 320;
    stateLabel = cellLabel(gfx::Color::fromRGB(74, 171, 213));
    stateLabel->setFrame({10, 0, 100, kBand});
    orderLabel = cellLabel(kCellText);
    orderLabel->setFrame({0, 0, w - 10, kBand});
    orderLabel->setTextAlignment(gfx::TextAlignment::Right);
    lineView = ui::makeView({0, kBand - 0.5, w, 0.5});
    lineView->setBackgroundColor(gfx::Color::fromRGB(221, 221, 221));
    timeLabel = cellLabel(kCellText);
    sendBut = ui::makeView<ui::Button>({w - 70, 0, 60, 26});
    sendBut->setBackgroundColor(gfx::Color::fromRGB(101, 200, 208));
    sendBut->setTitle("发货", ui::ControlState::Normal);
    sendBut->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    sendBut->titleLabel()->setFont(gfx::Font::system(15));
    // The cell owns the button and the button owns this action, so a strong reference back would
    // keep the cell alive for good. The tag is read at the tap, so the owner may change it on
    // reuse.
    sendBut->addAction(base::bind(weakSelf<QivPublishOrderTableViewCell>(),
                                  [](QivPublishOrderTableViewCell& c) { c.sendGoodBlock(c.tag()); }),
                       ui::ControlEvents::TouchUpInside);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{stateLabel, orderLabel, lineView,
                                                                             timeLabel, sendBut}) {
        contentView()->addSubview(view);
    }
}

void QivPublishOrderTableViewCell::setModel(const OrderModelPtr& model) {
    model_ = model;
    // A reused cell still carries the goods views of its previous order; they leave the screen and
    // the array before new ones are stacked.
    for (const auto& view : array) view->removeFromSuperview();
    array.clear();
    sendBut->setHidden(true);
    switch (state_) {
        case 10: stateLabel->setText("等待卖家付款"); break;
        case 20:
            stateLabel->setText("等待发货");
            sendBut->setHidden(false);
            break;
        case 30: stateLabel->setText("已发货"); break;
        case 40: stateLabel->setText("已完成"); break;
        default: break;
    }
    if (!model) return;
    orderLabel->setText("订单编号:" + model->order_sn);
    // initWithStyle made this label 10 narrower than the cell, so adding 10 gives the cell's width
    // back: 310 becomes 320.
    const double w = orderLabel->frame().width() + 10;
    for (const auto& goods : model->goods_list) {
        // The array's size before the push is this view's index, so the first one starts right
        // under the top band.
        auto product = ui::makeView<QivPublisProductView>(
            {0, kBand + static_cast<double>(array.size()) * QivPublisProductView::kHeight, w, QivPublisProductView::kHeight});
        product->setModel(goods);
        contentView()->addSubview(product);
        array.push_back(product);
    }
    const double lineY = kBand + static_cast<double>(array.size()) * QivPublisProductView::kHeight - 0.5;
    lineView->setFrame({0, lineY, w, 0.5});
    timeLabel->setFrame({10, lineY, w - 90, kBand});
    sendBut->setFrame({w - 70, lineY + 2, 60, 26});
    timeLabel->setText("下单时间:" + DVUtils::getTimeWithTimeStmpText(model->add_time));
}
