/*
 * Creates the icon, the name and the check mark once, then fills and places all three from a row's
 * data each time refleshData is called. The layout follows the width and height passed in, not the
 * cell's own frame.
 */
#include "app/shell/SexCell.hpp"

#include "platform/gfx/Image.hpp"

void SexCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    sexView = ui::makeView<ui::ImageView>();
    nameLable = ui::makeView<ui::Label>();
    nameLable->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    checkView = ui::makeView<ui::ImageView>();
    contentView()->addSubview(sexView);
    contentView()->addSubview(nameLable);
    contentView()->addSubview(checkView);
}

void SexCell::refleshData(const base::Value& row, float cellwidth, float cellheight) {
    double w = cellwidth;
    double h = cellheight;
    std::string title = row.value("title", std::string());
    auto men = gfx::Image::named("men.png");
    // The size of men.png is used for both icons, so the names start at the same x in both rows.
    gfx::Size icon = men ? men->size() : gfx::Size{};
    // A title other than "男", even a missing one, gets the women's icon.
    sexView->setImage(title == "男" ? men : gfx::Image::named("women.png"));
    sexView->setFrame({30, (h - icon.height / 2) / 2, icon.width / 2, icon.height / 2});
    double labelX = sexView->frame().maxX() + 5;
    nameLable->setFrame({labelX, 0, w - labelX, h});
    nameLable->setText(title);
    auto check = gfx::Image::named("selected_check");
    gfx::Size mark = check ? check->size() : gfx::Size{};
    // The frame is set for an unchecked row too, so checkSelected can turn the mark on later by
    // setting the image alone.
    checkView->setFrame({w - mark.width / 2 - 20, (h - mark.height / 2) / 2, mark.width / 2, mark.height / 2});
    checkSelected(row.value("check", std::string()) == "1");
}

void SexCell::checkSelected(bool selected) {
    checkView->setImage(selected ? gfx::Image::named("selected_check") : nullptr);
}
