#pragma once
// The pictures of the chat: the twenty level pictures of the recording
// overlay, the emoji keyboard's delete key, the bubbles and their signs, the
// default head and the keys of the panel of further message kinds.

#include <filesystem>

void drawChatIcons(const std::filesystem::path& dir);
