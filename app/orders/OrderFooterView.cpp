/*
 * Shows two lines of times on the left and up to three buttons on the right, all created once and
 * then only refilled. Each refleshData overload hides the buttons, hands them the record, sets the
 * time labels and lets offer title and show the buttons that apply. The order overload picks texts
 * and buttons by status, while the refund overload has one fixed set. Both place the buttons
 * through packButtons, which gives each one a fixed slot whether it is shown or not.
 */
#include "app/orders/OrderFooterView.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/RefundReturnModel.hpp"

namespace {

const gfx::Color kFooterAccent = gfx::Color(0.35, 0.75, 0.76, 1);
const gfx::Color kFooterLabel = gfx::Color(0.45, 0.79, 0.82, 1);
constexpr double kButtonWidth = 64;
constexpr double kButtonHeight = 23;
constexpr double kButtonGap = 3;

}  // namespace

void OrderFooterView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::white());
    const double h = frame.height();
    auto label = [this, h](double y) {
        // Two lines share the height: at 41 points each label is 18.5 high, the upper at y 2 and
        // the lower at 20.5.
        auto made = ui::makeView<ui::Label>({16, y, 200, h / 2 - 2});
        made->setFont(DVUtils::getFontWithPX(14));
        made->setTextColor(kFooterLabel);
        addSubview(made);
        return made;
    };
    orderTimeLable = label(2);
    orderTimeValueLable = label(h / 2);
    // Takes the same place as orderTimeValueLable, so each refleshData shows one of the two and
    // hides the other.
    applyTimeLable = label(h / 2);
    tuikuanLable = label(2);
    auto button = [this] {
        auto made = ui::makeView<CusButton>();
        made->setTitleColor(kFooterAccent, ui::ControlState::Normal);
        made->titleLabel()->setFont(DVUtils::getFontWithPX(18));
        made->layer()->setBorderWidth(1);
        made->layer()->setBorderColor(kFooterAccent);
        made->layer()->setCornerRadius(3);
        // Hidden until offer gives it a title.
        made->setHidden(true);
        addSubview(made);
        return made;
    };
    operateBt0 = button();
    operateBt1 = button();
    operateBt2 = button();
    packButtons(kButtonWidth, 10);
}

// Places from right to left, each button measured from the one after it, so operateBt2 must get
// its frame first. With a width of 320 and the arguments 64 and 10 the x values are 246, 179 and
// 112; only operateBt2 changes width, the other two just shift.
void OrderFooterView::packButtons(double bt2Width, double bt2Margin) {
    const double w = bounds().width();
    const double y = (bounds().height() - kButtonHeight) / 2;
    operateBt2->setFrame({w - bt2Margin - bt2Width, y, bt2Width, kButtonHeight});
    operateBt1->setFrame({operateBt2->frame().minX() - kButtonGap - kButtonWidth, y, kButtonWidth, kButtonHeight});
    operateBt0->setFrame({operateBt1->frame().minX() - kButtonGap - kButtonWidth, y, kButtonWidth, kButtonHeight});
}

void OrderFooterView::offer(const std::shared_ptr<CusButton>& button, const std::string& title) {
    button->setTitle(title, ui::ControlState::Normal);
    button->setHidden(false);
}

void OrderFooterView::refleshData(const OrderModelPtr& order, int status) {
    for (const auto& label : {orderTimeValueLable, applyTimeLable, tuikuanLable}) label->setHidden(true);
    // Everything is hidden before the status is looked at, so buttons from the record shown before
    // can't linger.
    for (const auto& button : {operateBt0, operateBt1, operateBt2}) {
        button->setHidden(true);
        button->setData(order);
    }
    // Puts the normal slots back, since the refund overload packs with a wider last button and a
    // larger margin.
    packButtons(kButtonWidth, 10);
    // A null order leaves the time empty; the captions and the buttons of the status still appear.
    const std::string time = order ? DVUtils::getTimeWithTimeStmpText(order->add_time) : "";
    orderTimeLable->setHidden(false);
    if (status == 50) {
        // The order time joins its caption on the upper line here, because the lower line is taken
        // by applyTimeLable.
        orderTimeLable->setText("下单时间:" + time);
        applyTimeLable->setText("申请时间:" + time);
        applyTimeLable->setHidden(false);
        offer(operateBt2, "取消退货");
        return;
    }
    orderTimeLable->setText("下单时间:");
    orderTimeValueLable->setText(time);
    orderTimeValueLable->setHidden(false);
    switch (status) {
        case 10:
            offer(operateBt1, "取消订单");
            offer(operateBt2, "付款");
            break;
        case 20:
            offer(operateBt2, "退款");
            break;
        case 30:
            offer(operateBt0, "查看物流");
            offer(operateBt1, "确认收货");
            offer(operateBt2, "退货");
            break;
        case 40:
            offer(operateBt1, "评价");
            // Runs after offer, which would show the button again. Any evaluation_state other than
            // 0 takes it away and leaves the delete button alone; a null order keeps both.
            if (order && order->evaluation_state != 0) operateBt1->setHidden(true);
            offer(operateBt2, "删除");
            break;
        // An unknown status shows the order time and no buttons.
        default:
            break;
    }
}

void OrderFooterView::refleshData(const RefundReturnModelPtr& refund) {
    for (const auto& button : {operateBt0, operateBt1, operateBt2}) {
        button->setHidden(true);
        button->setData(refund);
    }
    orderTimeValueLable->setHidden(true);
    orderTimeLable->setHidden(false);
    applyTimeLable->setHidden(false);
    orderTimeLable->setText("下单时间:" + (refund ? DVUtils::getTimeWithTimeStmpText(refund->order_add_time) : ""));
    applyTimeLable->setText("申请时间:" + (refund ? DVUtils::getTimeWithTimeStmpText(refund->add_time) : ""));
    // The last button is 66 wide and 16 from the edge here, so at a width of 320 it starts at 238
    // instead of 246.
    packButtons(66, 16);
    offer(operateBt2, "取消退货");
}

std::vector<std::string> OrderFooterView::shownTitles() const {
    std::vector<std::string> titles;
    // The fields are listed in the order packButtons places them, which makes the result read left
    // to right.
    for (const auto& button : {operateBt0, operateBt1, operateBt2}) {
        if (!button->isHidden()) titles.push_back(button->titleForState(ui::ControlState::Normal).value_or(""));
    }
    return titles;
}
