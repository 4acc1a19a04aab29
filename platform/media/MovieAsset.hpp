#pragma once
// What a movie file or address holds: its duration, its picture size and its
// first pictures, read and decoded for real by libavformat and libavcodec.

#include <cstdint>
#include <memory>
#include <optional>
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

// A movie's pictures read one after another from the start, for a player
// that shows them as they come. One thread at a time uses it (a serial queue).
class MovieReader {
public:
    // Opens a file path or an http address; the movie's duration, size and
    // kinds of media in `info` (its frames left empty).
    static base::Result<std::unique_ptr<MovieReader>> open(const std::string& fileOrUrl, MovieInfo& info);
    ~MovieReader();

    // The next picture; none after the last one. A movie without pictures
    // has none; one that cannot be decoded fails.
    base::Result<std::optional<MovieFrame>> next();

private:
    struct State;
    explicit MovieReader(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// A movie's sound read from a point on, as the player plays it: pieces of
// 16-bit interleaved samples of at most two channels. One thread at a time
// uses it.
struct MovieSoundPiece {
    double time = 0;  // of the first sample, in seconds on the movie's clock
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
};

class MovieSoundReader {
public:
    // Opens a file path or an http address for its sound from `from` seconds
    // on; fails for a movie without sound.
    static base::Result<std::unique_ptr<MovieSoundReader>> open(const std::string& fileOrUrl, double from);
    ~MovieSoundReader();

    // The next piece; none after the last. Sound that cannot be decoded fails.
    base::Result<std::optional<MovieSoundPiece>> next();

private:
    struct State;
    explicit MovieSoundReader(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Opens a file path or an http address and decodes up to `frameCount` pictures
// from the start. Blocks: the async form runs it on a work queue.
base::Result<MovieInfo> loadMovie(const std::string& fileOrUrl, int frameCount = 1);
// The same off the main thread; the result comes on the main loop.
void loadMovieAsync(std::string fileOrUrl, int frameCount, base::Callback<void(base::Result<MovieInfo>)> completion);

}  // namespace media
