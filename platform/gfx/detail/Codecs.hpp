#pragma once
// PNG (libpng) and JPEG (libjpeg-turbo) to and from premultiplied ARGB32 bitmaps.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/gfx/Image.hpp"

namespace gfx::detail {

bool looksLikePng(std::string_view bytes);
bool looksLikeJpeg(std::string_view bytes);

// Both refuse, from the header alone, pictures of more than `maxPixels`.
std::shared_ptr<Image> decodePng(std::string_view bytes, double scale, std::int64_t maxPixels);
// Applies the EXIF orientation. Decoded at the decoder's smallest scaling
// that gives each side at least the share of the picture that each of
// `drawn` shows (the whole picture when `drawn` is empty).
std::shared_ptr<Image> decodeJpeg(std::string_view bytes, double scale, std::int64_t maxPixels,
                                  std::span<const DrawnSize> drawn = {});

// The pixels a side of `side` pixels needs to show `fraction` of it, one at least.
int shareOfSide(int side, double fraction);

std::optional<std::string> encodePng(const Image& image, PngCompression compression);
std::optional<std::string> encodeJpeg(const Image& image, double quality);

// The EXIF orientation (1-8) of a JPEG's APP1 segment; 1 when absent or unreadable.
int jpegOrientation(std::string_view bytes);

}  // namespace gfx::detail
