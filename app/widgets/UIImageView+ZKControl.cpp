/*
 * Makes the view and sets its picture before handing it over.
 */
#include "app/widgets/UIImageView+ZKControl.hpp"

std::shared_ptr<ui::ImageView> imageViewWithFrame(const gfx::Rect& frame, const std::string& image) {
    auto view = ui::makeView<ui::ImageView>(frame);
    view->setImage(gfx::Image::named(image));
    return view;
}
