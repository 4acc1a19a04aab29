#pragma once
// Folders of the app's sandbox.

#include <filesystem>
#include <string_view>

std::filesystem::path documentFolder();
std::filesystem::path cachesFolder();
// `folder`/`name`, made (with the folders on the way) when it does not exist
// yet. The path comes back even when it could not be made.
std::filesystem::path createSubFolder(const std::filesystem::path& folder, std::string_view name);
