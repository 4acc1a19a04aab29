/*
 * Finds resource files through an index from names to paths. The first lookup scans the folder
 * tree and later ones reuse the result until the folder is changed. One mutex guards the folder
 * and the index together, so a lookup never pairs one folder's index with another.
 */
#include "platform/base/Bundle.hpp"

#include <cstdlib>
#include <vector>

#include "platform/base/JsonFile.hpp"

namespace base {

namespace fs = std::filesystem;

fs::path Bundle::defaultResourcesDirectory() {
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* dir = std::getenv("KOVI_RESOURCES_DIR"); dir && *dir) return dir;
    if (const char* src = std::getenv("KOVI_SOURCE_DIR"); src && *src) return fs::path(src) / "app" / "resources";
#ifdef KOVI_SOURCE_DIR
    return fs::path(KOVI_SOURCE_DIR) / "app" / "resources";
#else
    return fs::current_path() / "resources";
#endif
}

Bundle& Bundle::main() {
    // Built on the first call, so environment changes after that do not move the main bundle.
    static Bundle bundle(defaultResourcesDirectory());
    return bundle;
}

Bundle::Bundle(fs::path resources) : resources_(std::move(resources)) {}

fs::path Bundle::resourcesDirectory() const {
    std::lock_guard lock(mutex_);
    return resources_;
}

void Bundle::setResourcesDirectory(fs::path resources) {
    std::lock_guard lock(mutex_);
    resources_ = std::move(resources);
    indexed_ = false;
    byName_.clear();
}

// The caller must hold mutex_; locking it again here would deadlock. The flag is set before the
// scan, so a missing folder yields an empty index that is kept too.
void Bundle::indexLocked() const {
    if (indexed_) return;
    indexed_ = true;
    byName_.clear();
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(resources_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        // try_emplace keeps the first entry. With a/logo.png and b/logo.png, "logo.png" finds the
        // one in a, while "b/logo.png" still finds the other.
        byName_.try_emplace(file.filename().string(), file);
        byName_.try_emplace(file.lexically_relative(resources_).generic_string(), file);
    }
}

std::optional<fs::path> Bundle::pathForResource(std::string_view name, std::string_view type) const {
    if (name.empty()) return std::nullopt;
    std::string key(name);
    if (!type.empty()) {
        key += '.';
        key += type;
    }
    std::lock_guard lock(mutex_);
    indexLocked();
    auto it = byName_.find(key);
    if (it == byName_.end()) return std::nullopt;
    // The file may have gone since the index was made.
    std::error_code ec;
    if (!fs::is_regular_file(it->second, ec)) return std::nullopt;
    return it->second;
}

Value Bundle::infoDictionary() const {
    // resourcesDirectory() returns a copy and releases the lock, so the file is read without
    // holding it.
    auto info = JsonFile::readObject(resourcesDirectory() / "Info.json", "bundle information");
    return info ? std::move(*info) : Value::object();
}

}  // namespace base
