#pragma once
// The checkout's pictures: the cart's select boxes (a grey ring, and the
// chosen one filled with a tick), the video checkout's voucher mark, and the
// voucher cards' strip, divider and kind pictures.

#include <filesystem>

void drawCartIcons(const std::filesystem::path& dir);
