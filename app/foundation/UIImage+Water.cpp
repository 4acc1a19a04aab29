/*
 * Draws a text or picture mark over an image and returns the result as a new image. Both watermark
 * functions open a context of the image's size, draw the image first and the mark on top, then
 * take the picture out. They share rectWithRect for the placement; text reaches it through
 * calWidth, which measures the string first.
 */
#include "app/foundation/UIImage+Water.hpp"

#include "app/foundation/ImageContext.hpp"
#include "platform/gfx/TextLayout.hpp"

gfx::Rect rectWithRect(const gfx::Rect& rect, gfx::Size size, int direction, gfx::Point marginXY) {
    // The free space is negative when the mark is larger than the rect, and a right, bottom or
    // centred mark then starts before zero.
    const double freeX = rect.width() - size.width;
    const double freeY = rect.height() - size.height;
    gfx::Point origin;
    switch (direction) {
        case 1: origin = {freeX, 0}; break;
        case 2: origin = {0, freeY}; break;
        case 3: origin = {freeX, freeY}; break;
        // A 20 x 10 mark in a 100 x 60 rect leaves 80 x 50 free, so the centred origin is (40,
        // 25).
        case 4: origin = {freeX * 0.5, freeY * 0.5}; break;
        default: break;
    }
    // For corner 3 in that rect, a margin of (-5, -5) moves the origin from (80, 50) to (75, 45).
    return {origin.x + marginXY.x, origin.y + marginXY.y, size.width, size.height};
}

gfx::Rect calWidth(std::string_view text, const gfx::Font& font, int direction, const gfx::Rect& rect,
                   gfx::Point marginXY) {
    return rectWithRect(rect, gfx::TextLayout(text, font).size(), direction, marginXY);
}

std::shared_ptr<gfx::Image> waterWithText(const gfx::Image& image, std::string_view text, int direction,
                                          const gfx::Color& fontColor, double fontPoint, gfx::Point marginXY) {
    auto canvas = screenScaleImageContext(image.size());
    canvas.drawImage(image, gfx::Point{});
    gfx::Font font = gfx::Font::system(fontPoint);
    gfx::Rect place = calWidth(text, font, direction, {gfx::Point{}, image.size()}, marginXY);
    canvas.drawText(gfx::TextLayout(text, font), place.origin, fontColor);
    return canvas.takeImage();
}

std::shared_ptr<gfx::Image> waterWithWaterImage(const gfx::Image& image, const gfx::Image& mark, int direction,
                                                gfx::Size waterSize, gfx::Point marginXY) {
    auto canvas = screenScaleImageContext(image.size());
    canvas.drawImage(image, gfx::Point{});
    // Only a size with both sides zero falls back to the mark's own; 0 x 20 is used as given.
    gfx::Size size = waterSize.width == 0 && waterSize.height == 0 ? mark.size() : waterSize;
    canvas.drawImage(mark, rectWithRect({gfx::Point{}, image.size()}, size, direction, marginXY));
    return canvas.takeImage();
}
