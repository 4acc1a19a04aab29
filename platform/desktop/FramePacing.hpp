#pragma once
// When the desktop window may begin its next picture: at most sixty a second,
// and while something moves, one every sixtieth of a second on a fixed grid.
// The time a picture takes to draw comes out of the wait for the next one,
// so an animation's frames begin 16.7 ms apart however long each takes to
// draw (up to a frame), not 16.7 ms after the last one was done.

#include <limits>

namespace desktop {

class FramePacing {
public:
    static constexpr double kFrameSeconds = 1.0 / 60;

    // Seconds from `now` until the next picture may begin; none left (zero or
    // less) means now.
    double untilNextFrame(double now) const { return slot_ + kFrameSeconds - now; }

    // A picture begins at `now`. Begun within a frame of its slot on the grid,
    // it counts from that slot, so a late wake-up or a slow picture does not
    // push the frames after it; begun a whole frame or more past its slot
    // (after a rest), the grid starts again from now, so that the next
    // picture never follows this one sooner than a frame.
    void frameBegins(double now) {
        const double slot = slot_ + kFrameSeconds;
        slot_ = now >= slot && now - slot < kFrameSeconds ? slot : now;
    }

private:
    double slot_ = -std::numeric_limits<double>::infinity();
};

}  // namespace desktop
