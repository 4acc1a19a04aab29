#pragma once
// Where played sound goes: the machine's sound card through ALSA when one
// opens, otherwise a silent sink. Timing never depends on it: players end on
// the main run loop's clock, so a machine without sound (and every test)
// behaves the same as one with it.

#include <cstdint>
#include <filesystem>
#include <memory>

namespace media {

class AudioOutput {
public:
    enum class Mode {
        Automatic,  // the sound card when one opens, else silence
        Silent,     // never touches a sound card (KOVI_AUDIO_OUTPUT=none at start)
    };
    static Mode mode();
    static void setMode(Mode mode);

    // Plays the wave file from `startFrame` on a thread of its own until the
    // end or until the output is destroyed, whichever comes first.
    static std::unique_ptr<AudioOutput> play(const std::filesystem::path& wavPath, std::uint64_t startFrame);

    virtual ~AudioOutput() = default;
};

}  // namespace media
