#pragma once
// The wallet's pictures: the method buttons' radio marks, the dorlo coin and
// the two arrows beside the received dorlo's value.

#include <filesystem>

void drawWalletIcons(const std::filesystem::path& dir);
