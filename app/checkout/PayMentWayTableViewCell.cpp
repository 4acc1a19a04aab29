/*
 * Draws a payment method as an icon with text to its right. Binding only sets texts and picture;
 * layoutSubviews works out the frames from the row's current size, so bindPayModelWithPm ends by
 * asking for a new layout.
 */
#include "app/checkout/PayMentWayTableViewCell.hpp"

#include <string>

#include "app/model/PaymentModel.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

namespace {

constexpr double kPayIconSide = 50;

}  // namespace

std::shared_ptr<gfx::Image> PayMentWayTableViewCell::iconForCode(std::string_view code) {
    if (code == "alipay") return gfx::Image::named("alipaylog");
    if (code == "wxpay") return gfx::Image::named("wxpay");
    if (code == "ylpay") return gfx::Image::named("ylpay");
    return nullptr;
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
    // Read after the base layout, which may resize the content view.
    const auto bounds = contentView()->bounds();
    // Margin 20, icon 50 and gap 16 put the text at x 86.
    const double textX = 20 + kPayIconSide + 16;
    iconImageView->setFrame({20, (bounds.height() - kPayIconSide) / 2, kPayIconSide, kPayIconSide});
    // A detail that only repeats the name is not shown twice: the name stands alone, centred.
    const bool repeats = detailLabel->text() == payNameLabel->text();
    detailLabel->setHidden(repeats);
    // In a row 100 high a lone name starts at y 38 and, 24 high, sits in the middle; with a
    // differing detail the name spans 26 to 50 and the detail 52 to 72.
    const double nameY = repeats ? (bounds.height() - 24) / 2 : bounds.height() / 2 - 24;
    payNameLabel->setFrame({textX, nameY, bounds.width() - textX - 20, 24});
    detailLabel->setFrame({textX, bounds.height() / 2 + 2, bounds.width() - textX - 20, 20});
}

void PayMentWayTableViewCell::bindPayModelWithPm(const PaymentModelPtr& pm) {
    if (!pm) return;
    payNameLabel->setText(pm->payment_name);
    // Both labels get the same text here, so layoutSubviews takes its repeats branch and hides the
    // detail.
    detailLabel->setText(pm->payment_name);
    if (auto icon = iconForCode(pm->payment_code)) iconImageView->setImage(icon);
    // The texts decide which labels show and where, and a reused cell may keep its size, so the
    // layout has to be asked for.
    setNeedsLayout();
}
