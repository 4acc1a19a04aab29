/*
 * Creates an icon and a caption once, then sets their content and frames on each refresh.
 * initWithFrame has to run first, because the refresh works on the views made there.
 */
#include "app/orders/ImageLableButton.hpp"

#include "platform/gfx/Image.hpp"

void ImageLableButton::initWithFrame(const gfx::Rect& frame) {
    ui::Button::initWithFrame(frame);
    imageView_ = ui::makeView<ui::ImageView>();
    lable_ = ui::makeView<ui::Label>();
    addSubview(imageView_);
    addSubview(lable_);
}

void ImageLableButton::refleshWithImageNamed(const std::string& imageName, const std::string& title,
                                             const gfx::Font& font, const gfx::Color& textColor) {
    const double w = bounds().width();
    const double h = bounds().height();
    auto image = gfx::Image::named(imageName);
    // A missing image counts as size zero, which leaves the caption the button's full height.
    const gfx::Size size = image ? image->size() : gfx::Size{};
    imageView_->setImage(image);
    imageView_->setFrame({(w - size.width) / 2, 0, size.width, size.height});
    // The caption starts 3 points inside the icon's frame. In an 80 by 49 button a 24 by 24 icon
    // sits at x 28, and the caption runs from y 21 to 46.
    lable_->setFrame({0, size.height - 3, w, h - size.height});
    lable_->setTextAlignment(gfx::TextAlignment::Center);
    lable_->setText(title);
    lable_->setTextColor(textColor);
    lable_->setFont(font);
}
