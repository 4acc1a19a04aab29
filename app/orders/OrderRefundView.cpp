/*
 * Builds the refund form from top to bottom: title, amount row, then the box for the description.
 * The order decides only whether the amount is fixed or typed. The view reads nothing back and
 * checks no input; pricetextField, textView and orderModel are public so that the owner can
 * collect the request from them.
 */
#include "app/orders/OrderRefundView.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/OrderModel.hpp"
#include "platform/ui/Label.hpp"

namespace {

const gfx::Color kRefundFormTitle = gfx::Color(0.47, 0.78, 0.81, 1);
const gfx::Color kRefundFormLine = gfx::Color::fromWhite(0.67);
const gfx::Color kRefundFormText = gfx::Color::fromWhite(0.46);
const gfx::Color kRefundFormBorder = gfx::Color::fromWhite(0.89);

// Returns the line unattached, as refundFormLabel does its label; the caller adds it to the form.
std::shared_ptr<ui::View> refundFormLine(double y, double width) {
    auto line = ui::makeView({0, y, width, 0.5});
    line->setBackgroundColor(kRefundFormLine);
    return line;
}

std::shared_ptr<ui::Label> refundFormLabel(const gfx::Rect& frame, const std::string& text) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setText(text);
    label->setFont(DVUtils::getFontWithPX(18));
    label->setTextColor(kRefundFormText);
    return label;
}

}  // namespace

void OrderRefundView::initWithFrame(const gfx::Rect& frame, const OrderModelPtr& order) {
    ui::View::initWithFrame(frame);
    // Kept so that the order is at hand along with what was typed; it may be null.
    orderModel = order;
    const double w = frame.width();
    auto title = ui::makeView<ui::Label>({11, 11, 200, 18});
    title->setText("退款信息");
    title->setFont(DVUtils::getFontWithPX(24));
    title->setTextColor(kRefundFormTitle);
    addSubview(title);
    addSubview(refundFormLine(40, w));

    addSubview(refundFormLabel({11, 50, 70, 17}, "退款金额:"));
    pricetextField = ui::makeView<ui::TextField>({81, 46, 160, 26});
    // An empty view 10 points wide, there to keep the amount off the field's left border.
    pricetextField->setLeftView(ui::makeView({0, 0, 10, 26}));
    // Without this mode the padding might not show in every editing state, and the text would
    // shift.
    pricetextField->setLeftViewMode(ui::TextFieldViewMode::Always);
    pricetextField->setFont(DVUtils::getFontWithPX(18));
    pricetextField->setKeyboardType(ui::KeyboardType::DecimalPad);
    pricetextField->setReturnKeyType(ui::ReturnKeyType::Done);
    // A paid order not yet shipped comes back whole: the amount is not the buyer's to choose.
    if (order && order->order_state == 20) {
        // Disabled and filled in advance, and left without the border that marks the editable
        // fields.
        pricetextField->setEnabled(false);
        pricetextField->setText(order->order_amount.yuanText());
    } else {
        // Any other state gets an empty, bordered field, and so does a null order.
        pricetextField->layer()->setBorderWidth(1);
        pricetextField->layer()->setBorderColor(kRefundFormBorder);
        pricetextField->layer()->setCornerRadius(6);
    }
    addSubview(pricetextField);
    addSubview(refundFormLine(77, w));

    addSubview(refundFormLabel({11, 88, 70, 17}, "问题描述:"));
    // Starts level with the amount field at 81 and ends 11 from the right: 228 points wide at a
    // width of 320. Its bottom is at 206, which leaves 14 of the form's 220 points.
    textView = ui::makeView<ui::TextView>({81, 86, w - 81 - 11, 120});
    textView->setFont(DVUtils::getFontWithPX(18));
    textView->layer()->setBorderWidth(1);
    textView->layer()->setBorderColor(kRefundFormBorder);
    textView->layer()->setCornerRadius(6);
    addSubview(textView);
}
