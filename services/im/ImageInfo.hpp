#pragma once
// Reads the pixel size from a JPEG or PNG header without decoding the picture.

#include <optional>
#include <string_view>

#include "services/im/ImTypes.hpp"

namespace im {

std::optional<ImSize> imageSize(std::string_view bytes);

}  // namespace im
