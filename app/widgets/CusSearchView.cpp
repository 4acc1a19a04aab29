/*
 * Sets up a white text field whose left view holds a magnifier at half the image's size.
 */
#include "app/widgets/CusSearchView.hpp"

#include "platform/ui/ImageView.hpp"

void CusSearchView::initWithFrame(const gfx::Rect& frame) {
    ui::TextField::initWithFrame(frame);
    setBackgroundColor(gfx::Color::white());
    setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    auto image = gfx::Image::named("search.png");
    gfx::Size size = image ? image->size() : gfx::Size{};
    double half = size.height * 0.5;
    // With a 40 x 40 image in a field 30 high, the magnifier is 20 x 20 and the left view is 29
    // wide at y 5.
    auto left = ui::makeView(
        {0, static_cast<float>((frame.height() - half) * 0.5), size.width * 0.5 + 6 + 3, half});
    auto magnifier = ui::makeView<ui::ImageView>({6, 0, size.width * 0.5, half});
    magnifier->setImage(image);
    left->addSubview(magnifier);
    setLeftView(left);
    setLeftViewMode(ui::TextFieldViewMode::Always);
}
