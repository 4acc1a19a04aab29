#pragma once
// Real movie files for tests and the desktop sandbox: the test pattern
// encoded as MPEG-4 video in the container the extension names (.mov, .mp4),
// with or without the tone the test camera's microphone hears.

#include <filesystem>

namespace media::testing {

// `frames` pictures at `framesPerSecond`; false when the file cannot be made.
bool writeTestMovie(const std::filesystem::path& path, int frames, int framesPerSecond = 10, int width = 352,
                    int height = 288);

// The same with a sound track as long as the pictures: mono, at
// `sampleRate`, the samples of AudioSource::tone(kTestMovieToneHz,
// kTestMovieToneLevel) from its start. A .mov holds them as 16-bit linear
// PCM, unchanged; an .mp4 as AAC, as a camera's movie would.
inline constexpr double kTestMovieToneHz = 440;
inline constexpr double kTestMovieToneLevel = 0.5;
bool writeTestMovieWithTone(const std::filesystem::path& path, int frames, int framesPerSecond = 10,
                            int sampleRate = 44100);

}  // namespace media::testing
