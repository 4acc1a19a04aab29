#pragma once
// The pictures of the favorites and of the evaluation thread (the ticks of an
// edited list, the picture placeholder, the reply button and the verified
// mark), of the home page's section headers and of the exhibition screens.

#include <filesystem>

void drawCatalogueIcons(const std::filesystem::path& dir);
