#pragma once
// The pictures of the chat's voice recording and emoji keyboard: the twenty
// level pictures of the recording overlay and the keyboard's delete key.

#include <filesystem>

void drawChatIcons(const std::filesystem::path& dir);
