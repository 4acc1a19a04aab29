#pragma once
// The sounds the app ships with: "in.caf", the new-message chime, made here
// from sine partials as the pictures are drawn from shapes.

#include <filesystem>

#include "platform/media/AudioOutput.hpp"

// Two bell-like notes a major third apart, the second struck while the
// first still rings: 0.7 s of mono 16-bit sound at 22.05 kHz.
media::PcmSound newMessageChime();

// Writes the sounds into the resources folder; false when one cannot be written.
bool writeSounds(const std::filesystem::path& dir);
