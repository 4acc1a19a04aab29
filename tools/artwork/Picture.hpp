#pragma once
// One picture drawn at scale 2 (its "@2x" file) into the resources folder:
// `draw` gets a canvas of `points` and that size.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/gfx/Canvas.hpp"

namespace artwork {

void writePicture(const std::filesystem::path& dir, const std::string& file, gfx::Size points,
                  const std::function<void(gfx::Canvas&, gfx::Size)>& draw);

}  // namespace artwork
