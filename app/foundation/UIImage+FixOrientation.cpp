/*
 * Hands back the same shared pointer, null included, copying no pixels.
 */
#include "app/foundation/UIImage+FixOrientation.hpp"

std::shared_ptr<gfx::Image> fixOrientation(const std::shared_ptr<gfx::Image>& image) { return image; }
