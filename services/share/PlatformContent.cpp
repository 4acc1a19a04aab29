/*
 * Keeps one link, title and picture for each platform name in a map guarded by one mutex. A setter
 * changes a single part of an entry, and content() hands the whole entry out as a copy.
 */
#include "services/share/PlatformContent.hpp"

#include <utility>

namespace share {

// The caller must hold mutex_; this takes no lock itself. It adds an empty entry on first use, so
// the parts may be set in any order.
ShareContent& PlatformContent::entry(std::string_view platform) {
    auto it = entries_.find(platform);
    if (it == entries_.end()) it = entries_.emplace(std::string(platform), ShareContent{}).first;
    return it->second;
}

void PlatformContent::setUrl(std::string_view platform, std::string url) {
    std::lock_guard lock(mutex_);
    entry(platform).url = std::move(url);
}

void PlatformContent::setTitle(std::string_view platform, std::string title) {
    std::lock_guard lock(mutex_);
    entry(platform).title = std::move(title);
}

void PlatformContent::setImage(std::string_view platform, std::shared_ptr<gfx::Image> image) {
    std::lock_guard lock(mutex_);
    entry(platform).image = std::move(image);
}

ShareContent PlatformContent::content(std::string_view platform) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(platform);
    return it == entries_.end() ? ShareContent{} : it->second;
}

void PlatformContent::reset() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace share
