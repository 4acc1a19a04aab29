#pragma once
// Small pieces the media screens share.

#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/ui/Button.hpp"

namespace media::detail {

// A plain text button of the system font at `fontSize`.
std::shared_ptr<ui::Button> textButton(const gfx::Rect& frame, const std::string& title, const gfx::Color& color,
                                       double fontSize = 17);

// The round shutter button of the camera screens.
std::shared_ptr<ui::Button> shutterButton(gfx::Point center);

// Asks the member for the camera when not yet asked; `answered` runs after the answer.
void askForCameraOnce(std::function<void()> answered);

// The centred square of an image (what an editing picker hands back).
std::shared_ptr<gfx::Image> centredSquare(const gfx::Image& image);

}  // namespace media::detail
