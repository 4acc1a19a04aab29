#pragma once
// What the microphone hears. There is no microphone here: tests (and the
// desktop build) script the sound with one of these sources, so a recording's
// samples are known in advance while the file, the format and the codec stay
// real.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace media {

class AudioSource {
public:
    virtual ~AudioSource() = default;
    // The next samples, mono 16-bit at `sampleRate`. Called on the main thread.
    virtual void read(std::span<std::int16_t> out, int sampleRate) = 0;

    static std::shared_ptr<AudioSource> silence();
    // A sine of `frequency` Hz at `amplitude` (0 to 1 of full scale).
    static std::shared_ptr<AudioSource> tone(double frequency, double amplitude);
    // The samples of a wave file (channels mixed, resampled by the nearest
    // sample), then silence; silence throughout when the file cannot be read.
    static std::shared_ptr<AudioSource> file(const std::filesystem::path& wavPath);
};

}  // namespace media
