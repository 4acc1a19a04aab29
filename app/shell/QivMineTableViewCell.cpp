/*
 * Builds a menu row's views once and fills them anew for each row shown. initWithStyle creates the
 * labels and a hidden switch, and refleshData sets the texts and frames. Whether the switch shows,
 * its state and its callback are left to the table's owner, which must set them again whenever a
 * cell is reused.
 */
#include "app/shell/QivMineTableViewCell.hpp"

#include "app/foundation/DVUtils.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/TextLayout.hpp"

void QivMineTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    nameLable = ui::makeView<ui::Label>();
    nameLable->setNumberOfLines(0);
    nameLable->setBackgroundColor(gfx::Color::clear());
    countLable = ui::makeView<ui::Label>();
    countLable->setNumberOfLines(0);
    countLable->setBackgroundColor(gfx::Color::clear());
    switchView = ui::makeView<ui::Switch>();
    switchView->setHidden(true);
    // switchChanged is looked up when the switch is turned, not now, so the owner can replace it
    // for each row without binding the action again.
    switchView->addAction(base::bind(weakSelf<QivMineTableViewCell>(),
                                     [](QivMineTableViewCell& cell) { cell.switchChanged(cell.switchView->isOn()); }),
                          ui::ControlEvents::ValueChanged);
    contentView()->addSubview(nameLable);
    contentView()->addSubview(countLable);
    contentView()->addSubview(switchView);
}

void QivMineTableViewCell::refleshData(const base::Value& row, float cellwidth, float cellheight) {
    double w = cellwidth;
    double h = cellheight;
    gfx::Font font = DVUtils::getFontWithPX(24);
    nameLable->setFrame({16, 0, w - 16, h});
    nameLable->setFont(font);
    nameLable->setText(row.value("name", std::string()));

    std::string count = row.value("namecount", std::string());
    countLable->setFont(font);
    countLable->setTextAlignment(gfx::TextAlignment::Right);
    countLable->setText(count);
    double countWidth = count.empty() ? 0 : gfx::sizeWithFont(count, font, {gfx::Size::unlimited().width, h}).width;
    // The text ends 32 before the right edge: on a width of 320, a count 20 wide runs from 268 to
    // 288.
    countLable->setFrame({w - 32 - countWidth, 0, countWidth, h});

    // The switch keeps its own size and is centred in height: one 31 high in a row of 44 starts at
    // 6.5.
    gfx::Size switchSize = switchView->frame().size;
    switchView->setFrame({w - switchSize.width - 11, static_cast<float>((h - switchSize.height) / 2), switchSize.width,
                          switchSize.height});
}
