/*
 * Lays out a row with a name and a check mark at its right end. initWithStyle must run first, as
 * it makes both views; refleshData places them, while checkSelected changes the mark's image only.
 */
#include "app/shell/CityViewCell.hpp"

#include "app/model/AreaModel.hpp"
#include "platform/gfx/Image.hpp"

void CityViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    nameLable = ui::makeView<ui::Label>();
    nameLable->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    checkView = ui::makeView<ui::ImageView>();
    contentView()->addSubview(nameLable);
    contentView()->addSubview(checkView);
}

void CityViewCell::refleshData(const AreaModelPtr& area, float cellwidth, float cellheight) {
    double w = cellwidth;
    double h = cellheight;
    nameLable->setFrame({15, 0, w - 30, h});
    nameLable->setText(area ? area->area_name : std::string());
    auto check = gfx::Image::named("selected_check");
    gfx::Size mark = check ? check->size() : gfx::Size{};
    // The mark is drawn at half the image's size: in a 320 by 44 row a 40 by 30 image becomes 20
    // by 15 at x 280, y 14.5.
    checkView->setFrame({w - mark.width / 2 - 20, (h - mark.height / 2) / 2, mark.width / 2, mark.height / 2});
}

void CityViewCell::checkSelected(bool selected) {
    checkView->setImage(selected ? gfx::Image::named("selected_check") : nullptr);
}
