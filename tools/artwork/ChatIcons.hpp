#pragma once
// The pictures of the chat: the twenty level pictures of the recording
// overlay, the emoji keyboard's delete key, the bubbles and their signs, the
// default head, the keys of the panel of further message kinds, the input
// bar's keys and talk button, and a chat's navigation bar buttons.

#include <filesystem>

void drawChatIcons(const std::filesystem::path& dir);
