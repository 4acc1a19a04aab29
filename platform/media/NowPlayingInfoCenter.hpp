#pragma once
// What the lock screen and the control centre show of the sound the app plays.
// There is neither here: the centre keeps what the app last gave it, so it
// can be read back. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Image.hpp"

namespace media {

struct NowPlayingInfo {
    std::string albumTitle;
    std::string artist;
    double playbackDuration = 0;  // seconds
    std::shared_ptr<gfx::Image> artwork;
};

class NowPlayingInfoCenter {
public:
    static NowPlayingInfoCenter& defaultCenter();

    const std::optional<NowPlayingInfo>& nowPlayingInfo() const { return info_; }
    // None clears what is shown.
    void setNowPlayingInfo(std::optional<NowPlayingInfo> info) { info_ = std::move(info); }

private:
    NowPlayingInfoCenter() = default;
    std::optional<NowPlayingInfo> info_;
};

}  // namespace media
