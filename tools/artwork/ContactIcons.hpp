#pragma once
// The pictures of the contact lists: the heads of the request, group and
// chat-room rows, the group list's rows, and the add tile and delete badge
// of a group's member grid.

#include <filesystem>

void drawContactIcons(const std::filesystem::path& dir);
