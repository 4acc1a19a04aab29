/*
 * Draws each result on a new canvas and leaves the source image as it was. The circles are made at
 * the screen's scale, the other two at scale 1, where a point is a pixel.
 */
#include "app/foundation/UIImage+Additions.hpp"

#include "app/foundation/ImageContext.hpp"

std::shared_ptr<gfx::Image> circleImageWithSize(const gfx::Image& image, double diameter) {
    return imageAsCircle(image, true, diameter, gfx::Color::fromWhite(0.8), 1, {0, 1});
}

std::shared_ptr<gfx::Image> imageAsCircle(const gfx::Image& image, bool clip, double diameter, const gfx::Color&,
                                          double, gfx::Size) {
    auto canvas = screenScaleImageContext({diameter, diameter});
    gfx::Rect square{0, 0, diameter, diameter};
    // The clip limits only what is drawn after it, so it has to come before drawImage.
    if (clip) canvas.clipToEllipse(square);
    canvas.drawImage(image, square);
    return canvas.takeImage();
}

std::shared_ptr<gfx::Image> TransformtoSize(const gfx::Image& image, gfx::Size size) {
    gfx::Canvas canvas(size, 1);
    canvas.drawImage(image, {gfx::Point{}, size});
    return canvas.takeImage();
}

std::shared_ptr<gfx::Image> imageFromColor(const gfx::Color& color, gfx::Size size) {
    return imageFilledWithColor(color, size, 1);
}
