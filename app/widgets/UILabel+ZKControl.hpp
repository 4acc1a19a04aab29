#pragma once
// Labels made in one call: the text in the system font (or its bold face) of a size.

#include <memory>
#include <string>

#include "platform/ui/Label.hpp"

std::shared_ptr<ui::Label> labelWithFrame(const gfx::Rect& frame, const std::string& title, int font);
std::shared_ptr<ui::Label> boldLabelWithFrame(const gfx::Rect& frame, const std::string& title, int font);
