#pragma once
// Core Audio Format files of linear PCM, the form the app's short sounds
// ship in (the new-message sound "in.caf"): 16-bit integer samples, big- or
// little-endian, one or two channels. Written big-endian, the format's
// customary order.

#include <filesystem>
#include <optional>

#include "platform/media/AudioOutput.hpp"

namespace media {

// A short sound is all a system sound may be.
inline constexpr double kCafLongestSound = 30.0;

// Absent for a missing file, one that is not a CAF file whose first chunk
// describes 16-bit linear PCM of one or two channels with a data chunk
// after it, or a sound longer than kCafLongestSound. A last frame cut short
// is left out.
std::optional<PcmSound> readCafSound(const std::filesystem::path& path);

// False when the sound has no frames, a layout other than the above, or the
// file cannot be written (nothing is left half written).
bool writeCafSound(const std::filesystem::path& path, const PcmSound& sound);

}  // namespace media
