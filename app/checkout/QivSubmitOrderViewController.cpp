#include "app/checkout/QivSubmitOrderViewController.hpp"

#include <string>

#include "app/checkout/QivOrderResultViewController.hpp"
#include "app/checkout/QivPrototypeParts.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"

namespace {

constexpr double kSubmitRowHeight = 40;

std::shared_ptr<ui::Label> submitRowLabel(const gfx::Rect& frame, const std::string& text, const gfx::Color& color) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setText(text);
    label->setFont(gfx::Font::system(14));
    label->setTextColor(color);
    return label;
}

std::shared_ptr<ui::TextField> submitRowField(const gfx::Rect& frame) {
    auto field = ui::makeView<ui::TextField>(frame);
    field->setPlaceholder("1.00");
    field->setFont(gfx::Font::system(14));
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    return field;
}

}  // namespace

void QivSubmitOrderViewController::createViews() {
    const double w = view()->bounds().width();
    auto self = weakSelf<QivSubmitOrderViewController>();
    const auto dark = gfx::Color::fromWhite(0.15);
    const auto grey = gfx::Color::fromWhite(0.5);

    auto payment = qiv_prototype::headedBlock(w, 150, "支付信息");
    // Row `index` under the heading: its title, a hairline above all but the first; answers its top.
    auto row = [&payment, w, dark](int index, const std::string& title) {
        const double y = 30 + index * kSubmitRowHeight;
        if (index > 0) payment->addSubview(qiv_prototype::hairline(w, y));
        payment->addSubview(submitRowLabel({10, y, 80, kSubmitRowHeight}, title, dark));
        return y;
    };
    double y = row(0, "支付方式");
    payment->addSubview(submitRowLabel({100, y, w - 110, kSubmitRowHeight}, "微信支付", grey));
    y = row(1, "使用余额");
    balanceField = submitRowField({100, y + 6, 80, kSubmitRowHeight - 12});
    payment->addSubview(balanceField);
    payment->addSubview(submitRowLabel({190, y, w - 200, kSubmitRowHeight}, "您的余额:￥2000", grey));
    y = row(2, "支付密码");
    passwordField = submitRowField({100, y + 6, 80, kSubmitRowHeight - 12});
    passwordField->setSecureTextEntry(true);
    payment->addSubview(passwordField);

    scrollView = qiv_prototype::addOrderScroll(
        *this, "提交订单",
        {qiv_prototype::addressBlock(w, base::bind(self, &QivSubmitOrderViewController::selectButtonClick)), payment,
         qiv_prototype::goodsBlock(w)});
    qiv_prototype::addBottomBar(*view(), "提交订单", base::bind(self, &QivSubmitOrderViewController::submitButtonClick));
}

void QivSubmitOrderViewController::submitButtonClick() {
    if (auto nav = navigationController()) nav->pushViewController(ui::makeController<QivOrderResultViewController>(), true);
}
