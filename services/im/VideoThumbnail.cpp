#include "services/im/VideoThumbnail.hpp"

#include <algorithm>
#include <cmath>

#include "platform/media/MovieAsset.hpp"

namespace im {

std::optional<VideoThumbnail> makeVideoThumbnail(const std::string& moviePath) {
    auto movie = media::loadMovie(moviePath, 1);
    if (!movie || movie.value().frames.empty() || !movie.value().frames.front().image) return std::nullopt;
    const auto& first = *movie.value().frames.front().image;
    const double width = first.pixelWidth();
    const double height = first.pixelHeight();
    const double shrink = std::min(1.0, kVideoThumbnailLongestSide / std::max(width, height));
    const gfx::Size size{std::max(1.0, std::round(width * shrink)), std::max(1.0, std::round(height * shrink))};
    auto picture = shrink < 1 ? first.scaledTo(size, 1.0) : nullptr;
    auto jpeg = (picture ? *picture : first).jpegData(0.8);
    if (!jpeg) return std::nullopt;
    return VideoThumbnail{std::move(*jpeg), {width, height}, {size.width, size.height}};
}

}  // namespace im
