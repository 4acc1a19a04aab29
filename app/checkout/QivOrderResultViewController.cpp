/*
 * Assembles a screen of fixed content from the shared prototype pieces: the address, a payment
 * block built here and the goods go into one scroll area, with a button bar below it.
 */
#include "app/checkout/QivOrderResultViewController.hpp"

#include <string>

#include "app/checkout/QivPrototypeParts.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"

void QivOrderResultViewController::createViews() {
    const double w = view()->bounds().width();
    auto self = weakSelf<QivOrderResultViewController>();

    const char* lines[] = {"支付方式:微信支付", "订单号：00000000000", "订单金额:￥2000",
                           "订单状态：待支付",  "使用余额：￥200",     "使用余额：￥200"};
    constexpr double kLineHeight = 24;
    // The height is the 30-point heading, 8 points of space, the lines and 8 more: six lines give
    // 30 + 8 + 144 + 8 = 190. The first line starts at 38 and the last ends at 182, so adding a
    // line to the array stretches the block by itself.
    auto payment = qiv_prototype::headedBlock(w, 30 + 8 + std::size(lines) * kLineHeight + 8, "支付信息");
    double y = 38;
    for (const char* line : lines) {
        auto label = ui::makeView<ui::Label>({10, y, w - 20, kLineHeight});
        label->setText(line);
        label->setFont(gfx::Font::system(14));
        label->setTextColor(gfx::Color::fromWhite(0.3));
        payment->addSubview(label);
        y += kLineHeight;
    }

    // The list order is the order from top to bottom.
    scrollView = qiv_prototype::addOrderScroll(
        *this, "确认订单",
        {qiv_prototype::addressBlock(w, base::bind(self, &QivOrderResultViewController::selectButtonClick)), payment,
         qiv_prototype::goodsBlock(w)});
    qiv_prototype::addBottomBar(*view(), "去支付", base::bind(self, &QivOrderResultViewController::submitButtonClick));
}
