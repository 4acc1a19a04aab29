#pragma once
// Real movie files for tests and the desktop sandbox: the test pattern
// encoded as MPEG-4 video in the container the extension names (.mov, .mp4).

#include <filesystem>

namespace media::testing {

// `frames` pictures at `framesPerSecond`; false when the file cannot be made.
bool writeTestMovie(const std::filesystem::path& path, int frames, int framesPerSecond = 10, int width = 352,
                    int height = 288);

}  // namespace media::testing
