#pragma once
// What a post carries on platforms that show more than text (qq, qzone,
// wxsession, wxtimeline): a link, a title and a picture. Process-wide and
// written from more than one thread (screens set the link and the title on
// the main thread while a background queue sets the picture), so every access
// is guarded.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/gfx/Forward.hpp"

namespace share {

struct ShareContent {
    std::string url;
    std::string title;
    std::shared_ptr<gfx::Image> image;
};

class PlatformContent {
public:
    void setUrl(std::string_view platform, std::string url);
    void setTitle(std::string_view platform, std::string title);
    void setImage(std::string_view platform, std::shared_ptr<gfx::Image> image);
    // A copy; empty for a platform nothing was set for.
    ShareContent content(std::string_view platform) const;

    void reset();

private:
    ShareContent& entry(std::string_view platform);

    mutable std::mutex mutex_;
    std::map<std::string, ShareContent, std::less<>> entries_;
};

}  // namespace share
