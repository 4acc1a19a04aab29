/*
 * Creates the row's subviews once in initWithFrame and places the right-hand ones in refleshView
 * from the frame the row has at that moment. The value, the picture and the arrow get no frame
 * before refleshView, so it has to run after initWithFrame and again whenever the row's size
 * changes.
 */
#include "app/shell/SettingItemView.hpp"

#include "app/foundation/DVUtils.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"

namespace {

// Frames go through single precision, as the rows were laid out on the device.
gfx::Rect settingItemRect(double x, double y, double w, double h) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace

void SettingItemView::initWithFrame(const gfx::Rect& frame) {
    ui::Button::initWithFrame(frame);
    double w = frame.size.width;
    double h = frame.size.height;
    itemLable = ui::makeView<ui::Label>({14, 0, 120, h});
    itemLable->setFont(DVUtils::getFontWithPX(24));
    valueLable = ui::makeView<ui::Label>();
    valueLable->setFont(DVUtils::getFontWithPX(24));
    valueLable->setTextAlignment(gfx::TextAlignment::Right);
    itemImageView = ui::makeView<ui::ImageView>();
    arrawView = ui::makeView<ui::ImageView>();
    arrawView->setBackgroundColor(gfx::Color::clear());
    // A half-point separator along the bottom edge, placed from the initial frame; refleshView
    // does not move it.
    auto line = ui::makeView<ui::ImageView>({0, h - 0.5, w, 0.5});
    line->setBackgroundColor(gfx::Color::fromWhite(0.75));
    for (const auto& part : std::initializer_list<std::shared_ptr<ui::View>>{itemLable, valueLable, itemImageView,
                                                                            arrawView, line}) {
        addSubview(part);
    }
}

void SettingItemView::refleshView() {
    double w = frame().size.width;
    double h = frame().size.height;
    // Centred in height: a row of 320 x 45 puts the picture at x 247, y 5.
    itemImageView->setFrame(settingItemRect(w - 73, (h - 35) / 2, 35, 35));
    valueLable->setFrame(settingItemRect(w - 220, 0, 170, h));
    auto arrow = gfx::Image::named("arraw.png");
    // If the picture cannot be loaded the size is zero and the arrow's frame is empty.
    gfx::Size size = arrow ? arrow->size() : gfx::Size{};
    // Drawn at half the picture's size, with its right edge 14 points from the row's, the same
    // margin as the name on the left.
    arrawView->setFrame(settingItemRect(w - 14 - size.width / 2, (h - size.height / 2) / 2, size.width / 2,
                                        size.height / 2));
    arrawView->setImage(arrow);
}
