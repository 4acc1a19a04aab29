// Any bytes must give an image or nothing, never a crash, a hang or unbounded
// memory.

#include <string_view>

#include "platform/gfx/Image.hpp"
#include "tools/fuzz_support/FuzzEntries.hpp"

int fuzz::image(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto image = gfx::Image::fromData(bytes)) {
        // Whatever decodes must also survive the way back out.
        (void)image->pixelAt(image->pixelWidth() - 1, image->pixelHeight() - 1);
        (void)image->pngData();
    }
    return 0;
}
