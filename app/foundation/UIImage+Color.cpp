/*
 * Makes images of one colour and tints others by blending. The short forms only choose a size or a
 * mode; the tinting itself is done in the overload that takes a blend mode, which lays down the
 * tint, blends the image over it and cuts the result to shape.
 */
#include "app/foundation/UIImage+Color.hpp"

#include "app/foundation/ImageContext.hpp"

std::shared_ptr<gfx::Image> imageFromContextWithColor(const gfx::Color& color, gfx::Size size) {
    return imageFilledWithColor(color, size, screenImageContextScale());
}

std::shared_ptr<gfx::Image> imageFromContextWithColor(const gfx::Color& color) {
    return imageFromContextWithColor(color, {1, 1});
}

std::shared_ptr<gfx::Image> imageWithTintColor(const gfx::Image& image, const gfx::Color& tint,
                                               gfx::BlendMode blendMode) {
    auto canvas = screenScaleImageContext(image.size());
    gfx::Rect bounds{gfx::Point{}, image.size()};
    canvas.fillRect(bounds, tint);
    canvas.setBlendMode(blendMode);
    canvas.drawImage(image, bounds);
    // The other modes leave the tint standing where the image is clear.
    if (blendMode != gfx::BlendMode::DestinationIn) {
        // DestinationIn scales what is on the canvas by the image's alpha. When it was the chosen
        // mode the cut is already made, and a second pass would thin an edge of alpha 0.5 to 0.25.
        canvas.setBlendMode(gfx::BlendMode::DestinationIn);
        canvas.drawImage(image, bounds);
    }
    return canvas.takeImage();
}

std::shared_ptr<gfx::Image> imageWithTintColor(const gfx::Image& image, const gfx::Color& tint) {
    return imageWithTintColor(image, tint, gfx::BlendMode::DestinationIn);
}

std::shared_ptr<gfx::Image> imageWithGradientTintColor(const gfx::Image& image, const gfx::Color& tint) {
    return imageWithTintColor(image, tint, gfx::BlendMode::Overlay);
}
