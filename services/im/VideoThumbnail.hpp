#pragma once
// A video message's thumbnail as the service makes it: the movie's first
// picture, decoded with FFmpeg, made small enough for a chat bubble and
// stored as JPEG. Internal to services/im.

#include <optional>
#include <string>

#include "services/im/ImTypes.hpp"

namespace im {

struct VideoThumbnail {
    std::string jpeg;
    ImSize videoSize;      // of the movie's pictures, in pixels
    ImSize thumbnailSize;  // of the JPEG, in pixels
};

// A bubble shows a picture at most 120 points on its longer side: twice that in pixels.
inline constexpr int kVideoThumbnailLongestSide = 240;

// None when the file holds no picture that can be decoded. Blocks: called
// off the main thread.
std::optional<VideoThumbnail> makeVideoThumbnail(const std::string& moviePath);

}  // namespace im
