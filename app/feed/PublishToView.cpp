/*
 * Builds a row of two labels and an arrow over a light grey background, laid out once from the
 * frame given to initWithFrame. The clear button goes on last, so it lies over the rest and takes
 * the row's touches.
 */
#include "app/feed/PublishToView.hpp"

#include <algorithm>

#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

void PublishToView::initWithFrame(const gfx::Rect& frame) {
    View::initWithFrame(frame);
    const double w = frame.width();
    const double h = frame.height();
    auto background = ui::makeView<ui::View>({0, 0, w, h});
    background->setBackgroundColor(gfx::Color::fromWhite(0.92));
    addSubview(background);
    auto arrow = gfx::Image::named("arraw.png");
    // The arrow is drawn at half its image's size; a missing image gives a zero size.
    const gfx::Size arrowSize = arrow ? gfx::Size{arrow->size().width / 2, arrow->size().height / 2} : gfx::Size{};
    toLable = ui::makeView<ui::Label>({21, 0, 40, h});
    toLable->setText("@");
    // A row 320 wide with an arrow image 16 wide leaves 320 - 25 - 16 - 61 = 218; the max stops a
    // narrow row from giving a negative width.
    tripsLable = ui::makeView<ui::Label>({61, 0, std::max(0.0, w - 25 - (arrow ? arrow->size().width : 0) - 61), h});
    tripsLable->setText("提醒谁看");
    for (const auto& label : {toLable, tripsLable}) {
        label->setTextColor(gfx::Color::fromWhite(0.23));
        addSubview(label);
    }
    arrawView = ui::makeView<ui::ImageView>({w - 21, (h - arrowSize.height) / 2, arrowSize.width, arrowSize.height});
    arrawView->setImage(arrow);
    addSubview(arrawView);
    bgBt = ui::Button::buttonWithType(ui::ButtonType::Custom);
    bgBt->setFrame({0, 0, w, h});
    bgBt->setBackgroundColor(gfx::Color::clear());
    addSubview(bgBt);
}
