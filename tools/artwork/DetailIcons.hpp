#pragma once
// The goods detail's pictures: the cart button, the action bar's five buttons
// and their chosen states, the seller row's marks, the evaluation's choice
// marks and the picture placeholders.

#include <filesystem>

void drawDetailIcons(const std::filesystem::path& dir);
