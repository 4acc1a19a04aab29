#pragma once
// Image views and labels made in one call, as the goods detail builds them.

#include <memory>
#include <string>

#include "platform/ui/ImageView.hpp"

// An image view with the frame showing the bundle picture of the name.
std::shared_ptr<ui::ImageView> imageViewWithFrame(const gfx::Rect& frame, const std::string& image);
