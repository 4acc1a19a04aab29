#pragma once
// The seller's pictures: the buy-and-sell page, the seller centre's six
// entries, the class banners of publishing, the on-sale ticks and the earlier
// entry list's cart and arrow.

#include <filesystem>

void drawSellerIcons(const std::filesystem::path& dir);
