/*
 * Creates the row's views in one pass and positions and fills them in another. initWithStyle makes
 * the views and sets fonts, colours and the stacking order but gives them no frames, so the row
 * has no layout until refleshData runs with a width, a height and a voucher. refleshData computes
 * the frames from that size and turns the voucher's kind into words and a picture through the two
 * static lookups. The views are siblings in the content view, so their coordinates are the row's,
 * not the white card's.
 */
#include "app/checkout/QivMyVoucherTableViewCell.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/VoucherModel.hpp"
#include "platform/gfx/AttributedText.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layer.hpp"

namespace {

// Shared by the strip, the price and the kind's name, so changing it recolours these three
// together.
const gfx::Color kVoucherAccent = gfx::Color::fromRGB(94, 185, 192);
const gfx::Color kVoucherBackground = gfx::Color::fromRGB(235, 233, 235);
const gfx::Color kVoucherDateGrey = gfx::Color::fromRGB(199, 199, 199);

}  // namespace

// The order of the addSubview calls is the drawing order: the white card goes in first so that the
// strip, divider and texts lie over it.
void QivMyVoucherTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(kVoucherBackground);
    contentView()->setBackgroundColor(kVoucherBackground);
    liquanBgView = ui::makeView();
    liquanBgView->setBackgroundColor(gfx::Color::white());
    liquanBgView->layer()->setCornerRadius(10);
    // The clipping affects the card's own subviews; the coloured strip is added to the content
    // view beside it and is not cut by the rounded corners.
    liquanBgView->setClipsToBounds(true);
    contentView()->addSubview(liquanBgView);
    contentBgView = ui::makeView();
    contentView()->addSubview(contentBgView);
    footerView = ui::makeView();
    contentView()->addSubview(footerView);
    leftImgView = ui::makeView<ui::ImageView>();
    leftImgView->setImage(gfx::Image::named("qiluan_left"));
    leftImgView->setBackgroundColor(kVoucherAccent);
    contentView()->addSubview(leftImgView);
    lineView = ui::makeView<ui::ImageView>();
    lineView->setImage(gfx::Image::named("liquan_line"));
    contentView()->addSubview(lineView);
    priceLable = ui::makeView<ui::Label>();
    priceLable->setTextAlignment(gfx::TextAlignment::Center);
    contentView()->addSubview(priceLable);
    voucherCodeLable = ui::makeView<ui::Label>();
    voucherCodeLable->setTextAlignment(gfx::TextAlignment::Center);
    voucherCodeLable->setTextColor(kVoucherAccent);
    voucherCodeLable->setFont(DVUtils::getFontWithPX(25));
    contentView()->addSubview(voucherCodeLable);
    typeView = ui::makeView<ui::ImageView>();
    contentView()->addSubview(typeView);
    voucherTitleLable = ui::makeView<ui::Label>();
    voucherTitleLable->setFont(DVUtils::getFontWithPX(24));
    contentView()->addSubview(voucherTitleLable);
    startDateLable = ui::makeView<ui::Label>();
    startDateLable->setFont(DVUtils::getFontWithPX(15));
    startDateLable->setTextColor(kVoucherDateGrey);
    contentView()->addSubview(startDateLable);
    endDateLable = ui::makeView<ui::Label>();
    endDateLable->setFont(DVUtils::getFontWithPX(15));
    endDateLable->setTextColor(kVoucherDateGrey);
    contentView()->addSubview(endDateLable);
}

std::string QivMyVoucherTableViewCell::typeText(int voucher_type) {
    if (voucher_type == 1) return "视频券";
    if (voucher_type == 2) return "通用券";
    // An empty string still gets written to the label, which clears the kind left there by a
    // voucher shown earlier in a reused row.
    return "";
}

std::string QivMyVoucherTableViewCell::typeImageName(int voucher_type) {
    return voucher_type >= 1 && voucher_type <= 4 ? "liquan_camera.png" : "voucher4.png";
}

// Must follow initWithStyle, which creates the views used here. Price, kind, picture, title and
// dates are set on every call without conditions, so a reused row keeps nothing from its previous
// voucher.
void QivMyVoucherTableViewCell::refleshData(const VoucherModel& voucher, float cellwidth, float cellheight) {
    const double w = cellwidth;
    const double h = cellheight;
    liquanBgView->setFrame({7, 5, w - 14, h - 10});
    leftImgView->setFrame({7, 4, 4, h - 8});
    // The divider stands at x 92, where the price and kind labels end (11 + 81).
    lineView->setFrame({92, 5, 1, h - 10});
    // The inner area the dates sit in: w - 26 wide, 44 high, centred in h - 16.
    const gfx::Rect inner{13, 8 + (h - 16 - 44) / 2, w - 26, 44};
    contentBgView->setFrame(inner);
    footerView->setFrame({7, h - 5, w - 14, 0});

    priceLable->setFrame({11, 10, 81, 30});
    // The currency sign smaller than the digits.
    gfx::AttributedText price;
    price.append("￥", {gfx::Font::system(20), kVoucherAccent});
    // Font and colour travel with the text pieces, which is why initWithStyle sets neither on the
    // price label.
    price.append(std::to_string(voucher.voucher_price) + " ", {gfx::Font::system(28), kVoucherAccent});
    priceLable->setAttributedText(price);

    voucherCodeLable->setFrame({11, 35, 81, 40});
    voucherCodeLable->setText(typeText(voucher.voucher_type));
    typeView->setFrame({w - 70, 10, 45, 38});
    typeView->setImage(gfx::Image::named(typeImageName(voucher.voucher_type)));
    voucherTitleLable->setFrame({100, 13, w - 147, 20});
    voucherTitleLable->setText(voucher.voucher_title);

    // The two dates do not fit side by side on a narrow screen: the issue date
    // stands over the expiry date, both under the title.
    const double datesY = h - 25;
    // For a row 85 high datesY is 60: the issue date takes 45 to 59 and the expiry date 60 to 74,
    // below the title, which ends at 33, and inside the card, which ends at 80.
    startDateLable->setFrame({100, datesY - 15, w - 123, 14});
    startDateLable->setText("发放时间:" + voucher.voucher_start_date);
    endDateLable->setFrame({100, datesY, w - 123, 14});
    endDateLable->setText("过期时间:" + voucher.voucher_end_date);
}
