/*
 * Creates the icon and title subviews once, in initWithFrame, and later calls only refill them.
 * Both fill overloads go through place(), which sets pictures, text and positions together, so
 * initWithFrame must have run before any of them.
 */
#include "app/foundation/IconButton.hpp"

#include "platform/gfx/Image.hpp"

void IconButton::initWithFrame(const gfx::Rect& frame) {
    ui::Button::initWithFrame(frame);
    iconView_ = ui::makeView<ui::ImageView>();
    addSubview(iconView_);
    nameLable_ = ui::makeView<ui::Label>();
    // Zero means no limit on lines, which lets a long title wrap.
    nameLable_->setNumberOfLines(0);
    addSubview(nameLable_);
}

void IconButton::refleshDataWithIconNamed(const std::string& iconName, const std::string& name, float, float,
                                          float imgW, float imgH) {
    place(iconName, name, {imgW, imgH}, 30);
}

void IconButton::refleshDataWithIconNamed(const std::string& iconName, const std::string& name, float, float) {
    // A 48 point icon centred at 35 spans 11 to 59 from the top.
    place(iconName, name, {48, 48}, 35);
}

void IconButton::place(const std::string& iconName, const std::string& name, gfx::Size iconSize,
                       double iconCenterY) {
    const auto size = frame().size;
    iconView_->setImage(gfx::Image::named(iconName));
    iconView_->setBounds({{}, iconSize});
    iconView_->setCenter({size.width / 2, iconCenterY});
    // As tall as the button, so that one line sits centred on its middle and
    // longer titles grow around it.
    nameLable_->setBounds({{}, size});
    // In an 80 x 80 tile the label's centre is (40, 60), so it spans 20 to 100 and reaches below
    // the button.
    nameLable_->setCenter({size.width / 2, size.height - 20});
    nameLable_->setTextAlignment(gfx::TextAlignment::Center);
    nameLable_->setText(name);
}

void IconButton::updateName(const std::string& name) { nameLable_->setText(name); }

void IconButton::updateOrderName(const std::string& name) { updateName(name); }
