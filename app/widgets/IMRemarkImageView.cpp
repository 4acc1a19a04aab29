/*
 * Lays out a picture with a caption strip inside it and keeps the picture and the text it is
 * given. The setters store the value first and then pass it to the subview that initWithFrame
 * made.
 */
#include "app/widgets/IMRemarkImageView.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/AttributedText.hpp"

void IMRemarkImageView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    editing_ = false;
    const double w = frame.size.width;
    const double h = frame.size.height;
    // A 60 by 60 frame gives a margin of 10 and a picture of 50 by 50 at (5, 10): centred across,
    // touching the bottom edge.
    const double margin = h / 6;
    imageView_ = ui::makeView<ui::ImageView>({margin / 2, margin, w - margin, h - margin});
    imageView_->setClipsToBounds(true);
    imageView_->layer()->setCornerRadius(5);
    addSubview(imageView_);

    const auto pictureSize = imageView_->frame().size;
    // Placed in the picture's own coordinates, since the label becomes its subview.
    remarkLabel_ = ui::makeView<ui::Label>(
        {0, pictureSize.height * 2 / 3, pictureSize.width, pictureSize.height / 3});
    remarkLabel_->setNumberOfLines(0);
    remarkLabel_->setTextAlignment(gfx::TextAlignment::Center);
    remarkLabel_->setFont(gfx::Font::system(10));
    remarkLabel_->setTextColor(gfx::Color::white());
    remarkLabel_->setBackgroundColor(gfx::Color::fromWhite(0.3, 0.5));
    remarkLabel_->setClipsToBounds(true);
    remarkLabel_->setAutoresizesSubviews(true);
    imageView_->addSubview(remarkLabel_);
}

void IMRemarkImageView::setImage(std::shared_ptr<gfx::Image> image) {
    image_ = std::move(image);
    if (imageView_) imageView_->setImage(image_);
}

void IMRemarkImageView::setRemark(const std::string& remark) {
    remark_ = remark;
    if (remarkLabel_) remarkLabel_->setText(remark);
}
