#pragma once
// The pictures of the art-circle feed: the four tiles of its header (add
// friends, scan, live show, publish) and the play mark over a live cover.

#include <filesystem>

void drawFeedIcons(const std::filesystem::path& dir);
