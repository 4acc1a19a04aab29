#pragma once
// Bundle PNG files read by the screen's resolution class, uncached.

#include <memory>
#include <string_view>

#include "platform/gfx/Image.hpp"

class RDUIHelper {
public:
    // "name@2x.png" on high-resolution phones, else "name.png"; a trailing
    // ".png" of the name is dropped first. None when the file is missing.
    static std::shared_ptr<gfx::Image> getImageFromFileWithName(std::string_view name);
    // The same, with "name-568h@2x.png" on tall phones.
    static std::shared_ptr<gfx::Image> getImageByResolutionWithName(std::string_view name);
};
