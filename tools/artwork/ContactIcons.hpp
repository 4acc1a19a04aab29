#pragma once
// The pictures of the contact lists: the heads of the request, group and
// chat-room rows, and the delete badge of a member tile.

#include <filesystem>

void drawContactIcons(const std::filesystem::path& dir);
