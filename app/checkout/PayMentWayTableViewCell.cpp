#include "app/checkout/PayMentWayTableViewCell.hpp"

#include <map>
#include <string>

#include "app/model/PaymentModel.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"

namespace {

constexpr double kPayIconSide = 50;

struct PayIconLook {
    const char* imageName;
    const char* mark;
    gfx::Color color;
};

// The services' marks, drawn in their own colours when no picture ships.
const std::map<std::string, PayIconLook, std::less<>>& payIconLooks() {
    static const std::map<std::string, PayIconLook, std::less<>> looks = {
        {"alipay", {"alipaylog", "支", gfx::Color::fromRGB(0, 160, 233)}},
        {"wxpay", {"wxpay", "微", gfx::Color::fromRGB(26, 173, 25)}},
        {"ylpay", {"ylpay", "银", gfx::Color::fromRGB(215, 38, 54)}},
    };
    return looks;
}

std::shared_ptr<gfx::Image> drawPayIcon(const PayIconLook& look) {
    gfx::Canvas canvas({kPayIconSide, kPayIconSide}, ui::Screen::mainScreen().scale());
    canvas.fillRoundedRect({0, 0, kPayIconSide, kPayIconSide}, 10, look.color);
    gfx::TextLayout mark(look.mark, gfx::Font::boldSystem(28));
    mark.setMaxSize({kPayIconSide, kPayIconSide});
    mark.setAlignment(gfx::TextAlignment::Center);
    auto size = mark.size();
    canvas.drawText(mark, {0, (kPayIconSide - size.height) / 2}, gfx::Color::white());
    return canvas.takeImage();
}

}  // namespace

std::shared_ptr<gfx::Image> PayMentWayTableViewCell::iconForCode(std::string_view code) {
    auto look = payIconLooks().find(code);
    if (look == payIconLooks().end()) return nullptr;
    if (auto shipped = gfx::Image::named(look->second.imageName)) return shipped;
    static std::map<std::string, std::shared_ptr<gfx::Image>, std::less<>> drawn;
    auto& icon = drawn[look->first];
    if (!icon) icon = drawPayIcon(look->second);
    return icon;
}

void PayMentWayTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    iconImageView = ui::makeView<ui::ImageView>();
    payNameLabel = ui::makeView<ui::Label>();
    payNameLabel->setFont(gfx::Font::system(17));
    payNameLabel->setTextColor(gfx::Color::fromWhite(0.15));
    detailLabel = ui::makeView<ui::Label>();
    detailLabel->setFont(gfx::Font::system(13));
    detailLabel->setTextColor(gfx::Color::fromWhite(0.55));
    contentView()->addSubview(iconImageView);
    contentView()->addSubview(payNameLabel);
    contentView()->addSubview(detailLabel);
}

void PayMentWayTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    const double textX = 20 + kPayIconSide + 16;
    iconImageView->setFrame({20, (bounds.height() - kPayIconSide) / 2, kPayIconSide, kPayIconSide});
    // A detail that only repeats the name is not shown twice: the name stands alone, centred.
    const bool repeats = detailLabel->text() == payNameLabel->text();
    detailLabel->setHidden(repeats);
    const double nameY = repeats ? (bounds.height() - 24) / 2 : bounds.height() / 2 - 24;
    payNameLabel->setFrame({textX, nameY, bounds.width() - textX - 20, 24});
    detailLabel->setFrame({textX, bounds.height() / 2 + 2, bounds.width() - textX - 20, 20});
}

void PayMentWayTableViewCell::bindPayModelWithPm(const PaymentModelPtr& pm) {
    if (!pm) return;
    payNameLabel->setText(pm->payment_name);
    detailLabel->setText(pm->payment_name);
    if (auto icon = iconForCode(pm->payment_code)) iconImageView->setImage(icon);
    setNeedsLayout();
}
