#pragma once
// The pictures of the call screen: its dark background and the mute and
// loudspeaker buttons, plain and selected.

#include <filesystem>

void drawCallIcons(const std::filesystem::path& dir);
