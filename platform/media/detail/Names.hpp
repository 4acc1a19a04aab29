#pragma once
// Names for files the media layer makes (picked movies, saved photos): chosen
// here, never taken from a remote or display name.

#include <filesystem>
#include <string>
#include <string_view>

namespace media::detail {

// "<prefix>-<time>-<counter>-<random><extension>": unique within the process
// and unlikely to meet another process's.
std::string uniqueFileName(std::string_view prefix, std::string_view extension);

// Copies `from` to a fresh name in `folder`; empty on failure.
std::filesystem::path copyToFreshName(const std::filesystem::path& from, const std::filesystem::path& folder,
                                      std::string_view prefix);

}  // namespace media::detail
