/*
 * Builds the one process-wide centre on first use and, that same once, registers a test reset that
 * empties its info.
 */
#include "platform/media/NowPlayingInfoCenter.hpp"

#include "platform/base/TestResets.hpp"

namespace media {

NowPlayingInfoCenter& NowPlayingInfoCenter::defaultCenter() {
    static NowPlayingInfoCenter center;
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("media::NowPlayingInfoCenter", [] { center.info_.reset(); }), true);
    return center;
}

}  // namespace media
