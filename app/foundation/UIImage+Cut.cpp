/*
 * Cuts images to a circle or a rectangle and captures views as images. Circles and captures are
 * made at the screen's scale, while cutWithFrame measures in the image's own pixels.
 */
#include "app/foundation/UIImage+Cut.hpp"

#include <algorithm>

#include "app/foundation/ImageContext.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/Window.hpp"

std::shared_ptr<gfx::Image> roundImage(const gfx::Image& image) {
    // The whole image is drawn into a square of its shorter side, so 200 x 100 is squeezed to 100
    // x 100.
    gfx::Size side = sizeFromImage(image);
    auto canvas = screenScaleImageContext(side);
    gfx::Rect square{gfx::Point{}, side};
    canvas.clipToEllipse(square);
    canvas.drawImage(image, square);
    return canvas.takeImage();
}

gfx::Size sizeFromImage(const gfx::Image& image) {
    double side = std::min(image.size().width, image.size().height);
    return {side, side};
}

std::shared_ptr<gfx::Image> cutFromView(ui::View& view) {
    return ui::render(view, screenImageContextScale());
}

std::shared_ptr<gfx::Image> cutScreen() {
    auto window = ui::Application::sharedApplication().keyWindow();
    return window ? cutFromView(*window) : nullptr;
}

std::shared_ptr<gfx::Image> cutWithFrame(const gfx::Image& image, const gfx::Rect& rect) {
    gfx::Rect bitmap{0, 0, double(image.pixelWidth()), double(image.pixelHeight())};
    // Rounded to whole pixels and clipped to the bitmap: on 100 x 80 pixels, a 20 x 20 frame at
    // (90, 70) gives a 10 x 10 image.
    gfx::Rect part = rect.integral().intersected(bitmap);
    if (part.isEmpty()) return nullptr;
    gfx::Canvas canvas(part.size, 1);
    // The full bitmap is shifted so that the wanted corner lands on the origin; the canvas edges
    // drop the rest.
    canvas.drawImage(image, {-part.minX(), -part.minY(), bitmap.width(), bitmap.height()});
    return canvas.takeImage();
}
