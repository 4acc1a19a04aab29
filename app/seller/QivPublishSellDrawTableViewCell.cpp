/*
 * Lays out the row's six subviews once, in initWithStyle, at fixed places measured from the
 * screen's width; the base initialiser runs first, and the public members keep the views within
 * reach afterwards.
 */
#include "app/seller/QivPublishSellDrawTableViewCell.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/ui/Screen.hpp"

void QivPublishSellDrawTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    const double W = ui::Screen::mainScreen().bounds().width();
    selectBut = ui::makeView<ui::Button>({15, 40, 20, 20});
    selectBut->setBackgroundColor(gfx::Color::red());
    addSubview(selectBut);
    headView = ui::makeView<ui::ImageView>({50, 20, 60, 60});
    headView->setBackgroundColor(gfx::Color::green());
    addSubview(headView);
    // The picture spans 50 to 110, so the text column starts at 120 and runs to the screen's right
    // edge: 200 wide on a 320 screen.
    const double X = headView->frame().maxX() + 10;
    auto sample = [&](double y, double height, double size) {
        auto label = ui::makeView<ui::Label>({X, y, W - X, height});
        label->setText("sdfs");
        label->setFont(gfx::Font::system(size));
        addSubview(label);
        return label;
    };
    titleLabel = sample(13, 20, 16);
    creatLabel = sample(35, 15, 13);
    timeLabel = sample(50, 20, 13);
    priceLabel = sample(65, 20, 13);
}
