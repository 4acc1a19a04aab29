#pragma once
// The pictures of the member pages: the messages-hub and share buttons of the
// bar, the private-message entry, and the stand-ins of the four series covers
// while theirs load.

#include <filesystem>

void drawMemberIcons(const std::filesystem::path& dir);
