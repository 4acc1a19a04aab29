#pragma once
// The application's resources (images, strings tables, storyboard data), found
// by name and type in one folder and its subfolders, as the platform's bundle
// flattened them. The folder is app/resources of the source tree unless set.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Value.hpp"

namespace base {

class Bundle {
public:
    static Bundle& main();

    explicit Bundle(std::filesystem::path resources);
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    std::filesystem::path resourcesDirectory() const;
    void setResourcesDirectory(std::filesystem::path resources);

    // "logo", "png" or "logo.png", "" find <resources>/…/logo.png; a name with a
    // folder ("guide/page1") must match that relative path. Absent when missing.
    std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view type = {}) const;

    // The information list of the bundle (its Info.json, the platform's
    // Info.plist): "CFBundleVersion" and the like. An empty object when the file
    // is missing or damaged.
    Value infoDictionary() const;

    // $KOVI_RESOURCES_DIR, else app/resources of the source tree.
    static std::filesystem::path defaultResourcesDirectory();

private:
    void indexLocked() const;

    mutable std::mutex mutex_;
    std::filesystem::path resources_;
    mutable bool indexed_ = false;
    // File name, and path relative to the folder, to the file; the first in
    // sorted order wins when two folders hold the same name.
    mutable std::map<std::string, std::filesystem::path, std::less<>> byName_;
};

}  // namespace base
