#pragma once
// Images chosen by screen size, stretchable bundle images, and saving to the
// photo album.

#include <functional>
#include <memory>
#include <string_view>

#include "platform/base/Callback.hpp"
#include "platform/gfx/Image.hpp"

// "LaunchImage-700-568h" on a 568-point-high screen, else "LaunchImage-700".
std::shared_ptr<gfx::Image> launchImage();
// The image named with the screen's suffix ("_ip5" for 568 points high, "_ip6"
// for 667, "_ip6p" for 736 or 414), else the one of the plain name.
std::shared_ptr<gfx::Image> deviceImageNamed(std::string_view name);
// The named image stretchable, its caps the given fractions of its width and
// height cut to whole points.
std::shared_ptr<gfx::Image> resizeWithImageName(std::string_view name, double leftCap, double topCap);
// Caps at the middle.
std::shared_ptr<gfx::Image> resizeWithImageName(std::string_view name);

// Starts saving the image to the album; once it is in, `CompleteBlock` runs,
// and when saving fails `FailBlock` does, on the main loop. Either may be empty.
void savedPhotosAlbum(const std::shared_ptr<gfx::Image>& image, base::Callback<void()> CompleteBlock,
                      base::Callback<void()> FailBlock);
