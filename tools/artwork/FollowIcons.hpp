#pragma once
// The pictures of finding members and of the news lists: the scanner button
// of the navigation bar and the stand-in of a post without a picture.

#include <filesystem>

void drawFollowIcons(const std::filesystem::path& dir);
