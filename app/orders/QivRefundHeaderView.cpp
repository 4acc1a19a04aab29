/*
 * Fills five labels in four lines from one refund record; initWithFrame has to make them before
 * bindHeaderDataWithRefundM can set their texts. The state and kind texts come from static
 * functions that depend on nothing but their arguments, so they can be used without a view. Each
 * bind rewrites all five labels, so a reused header keeps nothing of the last record.
 */
#include "app/orders/QivRefundHeaderView.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/RefundReturnModel.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"

namespace {

const gfx::Color kRefundHeaderState = gfx::Color::fromRGB(101, 200, 208);
const gfx::Color kRefundHeaderText = gfx::Color::fromRGB(77, 77, 77);
const gfx::Color kRefundHeaderTime = gfx::Color::fromRGB(140, 140, 140);

std::shared_ptr<ui::Label> refundHeaderLabel(double size, const gfx::Color& color) {
    auto label = ui::makeView<ui::Label>();
    label->setFont(gfx::Font::system(size));
    label->setTextColor(color);
    return label;
}

}  // namespace

// Only list 1 looks at seller_state; lists 2 and 3 give a fixed text whatever the record says. An
// unknown state or type reads as an empty text.
std::string QivRefundHeaderView::stateText(const RefundReturnModel& refund, int type) {
    switch (type) {
        case 1:
            if (refund.seller_state == 1) return "等待卖家处理";
            if (refund.seller_state == 2) return "卖家已同意,等待平台打款";
            return "";
        case 2: return "等待收货";
        case 3: return "完成";
        default: return "";
    }
}

std::string QivRefundHeaderView::kindText(const RefundReturnModel& refund) {
    switch (refund.refund_type) {
        case 1: return "退款";
        case 2: return "退货";
        default: return "";
    }
}

void QivRefundHeaderView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::white());
    const double w = frame.width();
    auto line = ui::makeView({0, 0, w, 1});
    line->setBackgroundColor(gfx::Color::fromRGB(220, 220, 220));
    addSubview(line);
    titleStateLabel = refundHeaderLabel(15, kRefundHeaderState);
    // Leaves 50 on the right for the kind: at a width of 320 the state runs from 15 to 255 and the
    // kind from 255 to 305.
    titleStateLabel->setFrame({15, 6, w - 30 - 50, 22});
    kindLabel = refundHeaderLabel(13, kRefundHeaderText);
    kindLabel->setFrame({w - 15 - 50, 6, 50, 22});
    kindLabel->setTextAlignment(gfx::TextAlignment::Right);
    orderNumLabel = refundHeaderLabel(13, kRefundHeaderText);
    orderNumLabel->setFrame({15, 29, w - 30, 18});
    buyTimeLabel = refundHeaderLabel(12, kRefundHeaderTime);
    buyTimeLabel->setFrame({15, 47, w - 30, 16});
    applyTimeLabel = refundHeaderLabel(12, kRefundHeaderTime);
    // The last line ends at 63 + 16 = 79, just inside kHeight.
    applyTimeLabel->setFrame({15, 63, w - 30, 16});
    for (const auto& label : {titleStateLabel, kindLabel, orderNumLabel, buyTimeLabel, applyTimeLabel}) addSubview(label);
}

void QivRefundHeaderView::bindHeaderDataWithRefundM(const RefundReturnModel& refund, int type) {
    titleStateLabel->setText(stateText(refund, type));
    kindLabel->setText(kindText(refund));
    orderNumLabel->setText("订单编号:" + refund.order_sn);
    buyTimeLabel->setText("下单时间:" + DVUtils::getTimeWithTimeStmpText(refund.order_add_time));
    applyTimeLabel->setText("申请时间:" + DVUtils::getTimeWithTimeStmpText(refund.add_time));
}
