#pragma once
// The status tabs of the order lists: awaiting payment, awaiting shipment,
// shipped, finished and refunds, each in grey and in the chosen tab's accent.

#include <filesystem>

void drawOrderIcons(const std::filesystem::path& dir);
