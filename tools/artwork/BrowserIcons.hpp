#pragma once
// The white bar pictures of the picture browsers and the region picker: the
// back arrow ("Icon_Back_") and the waste bin ("Nav_delete").

#include <filesystem>

void drawBrowserIcons(const std::filesystem::path& dir);
