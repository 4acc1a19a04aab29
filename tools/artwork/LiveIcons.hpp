#pragma once
// The pictures of a live room: the nine gifts, the gift panel's corner marks
// and arrow, the reward banner's background, "×", "+" and digits, the bottom
// bar's buttons and the chat input's background.

#include <filesystem>

void drawLiveIcons(const std::filesystem::path& dir);
