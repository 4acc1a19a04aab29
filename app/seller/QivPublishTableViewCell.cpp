/*
 * Builds a 44-point row once, in initWithStyle, and leaves both labels empty for the table's data
 * source to fill each time the row is shown.
 */
#include "app/seller/QivPublishTableViewCell.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Screen.hpp"

void QivPublishTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    const double W = ui::Screen::mainScreen().bounds().width();
    const gfx::Color ink = gfx::Color::fromRGB(53, 53, 53);
    titleLabel = ui::makeView<ui::Label>({30, 0, 100, 44});
    titleLabel->setTextColor(ink);
    addSubview(titleLabel);
    // The right edge stays at W - 30, 5 points before the arrow, so a longer count grows to the
    // left.
    countLabel = ui::makeView<ui::Label>({0, 0, W - 30, 44});
    countLabel->setTextColor(ink);
    countLabel->setTextAlignment(gfx::TextAlignment::Right);
    addSubview(countLabel);
    auto arrow = ui::makeView<ui::ImageView>({W - 25, 15, 9, 15});
    arrow->setImage(gfx::Image::named("publist_arrow"));
    addSubview(arrow);
    // 43.5 plus 0.5 ends exactly at 44, so a different row height means moving this line too.
    auto line = ui::makeView<ui::View>({0, 43.5, W, 0.5});
    line->setBackgroundColor(gfx::Color::fromRGB(221, 221, 221));
    addSubview(line);
}
