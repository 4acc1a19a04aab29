#pragma once
// Small stores kept as one JSON object in a file (user defaults, credentials).

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/base/Value.hpp"

namespace base::JsonFile {

// The object in `file`; absent when the file does not exist, or when it is
// damaged (cut off, garbage, not an object), which is logged as a warning
// naming `what`. Temporary files that interrupted writes of `file` left behind
// are removed first: stores call this when they open.
std::optional<Value> readObject(const std::filesystem::path& file, std::string_view what);
// Replaces the file atomically; texts that are not UTF-8 are written with
// replacement characters rather than failing. Logs a warning on failure.
bool write(const std::filesystem::path& file, const Value& object, std::string_view what, bool ownerOnly = false);

}  // namespace base::JsonFile
