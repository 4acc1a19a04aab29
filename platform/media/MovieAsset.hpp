#pragma once
// What a movie file or address holds: its duration, its picture size and its
// first pictures, read and decoded for real by libavformat and libavcodec.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/base/Error.hpp"
#include "platform/gfx/Image.hpp"

namespace media {

// Codes of movie errors.
inline constexpr long kMovieErrorCannotOpen = -11800;     // no such file, no answer, not a movie
inline constexpr long kMovieErrorNoMedia = -11828;        // neither pictures nor sound
inline constexpr long kMovieErrorCannotDecode = -11821;

struct MovieFrame {
    double time = 0;  // seconds from the start
    std::shared_ptr<gfx::Image> image;
};

struct MovieInfo {
    double duration = 0;  // seconds; 0 when the movie does not say
    int width = 0;        // of the picture, in pixels
    int height = 0;
    bool hasVideo = false;
    bool hasAudio = false;
    std::vector<MovieFrame> frames;  // the first ones, in order
};

// Opens a file path or an http address and decodes up to `frameCount` pictures
// from the start. Blocks: the async form runs it on a work queue.
base::Result<MovieInfo> loadMovie(const std::string& fileOrUrl, int frameCount = 1);
// The same off the main thread; the result comes on the main loop.
void loadMovieAsync(std::string fileOrUrl, int frameCount, base::Callback<void(base::Result<MovieInfo>)> completion);

}  // namespace media
