#pragma once
// Pictures screens ask for by name that no other group draws: the HUD's
// success and error marks, the search box's magnifier, the review buttons,
// the drop-down arrows, the launch pages, the older guide's start button,
// the bulletin list's backdrop and the logo a shared bulletin carries.

#include <filesystem>

void drawScreenPictures(const std::filesystem::path& dir);
