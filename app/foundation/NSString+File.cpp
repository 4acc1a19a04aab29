#include "app/foundation/NSString+File.hpp"

#include <string>

#include "platform/base/Files.hpp"

std::filesystem::path documentFolder() { return base::Files::documents(); }

std::filesystem::path cachesFolder() { return base::Files::caches(); }

std::filesystem::path createSubFolder(const std::filesystem::path& folder, std::string_view name) {
    // Joined as text, so a name starting with "/" still lands inside `folder`.
    auto path = std::filesystem::path(folder.string() + "/" + std::string(name)).lexically_normal();
    if (!base::Files::exists(path)) base::Files::makeDirectories(path);
    return path;
}
