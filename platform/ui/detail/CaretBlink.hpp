#pragma once
// The caret of the focused text input: shown at once and again after every
// edit, then off and on every half second on the run loop's clock. A turn
// tells the window of the caret's area alone, so a blinking caret never has
// the whole screen drawn again.

#include <functional>

#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/ui/Forward.hpp"

namespace ui::detail {

class CaretBlink {
public:
    static constexpr double kHalfPeriod = 0.5;
    static constexpr double kWidth = 2;

    CaretBlink() = default;
    ~CaretBlink() { stop(); }
    CaretBlink(const CaretBlink&) = delete;
    CaretBlink& operator=(const CaretBlink&) = delete;

    // Shows the caret of `input` and blinks it from now on; `caret` answers
    // where it stands, in the input's coordinates.
    void start(View& input, std::function<gfx::Rect()> caret);
    void stop();
    bool isOn() const { return on_; }

private:
    void turn(View& input);

    base::Timer timer_;
    std::function<gfx::Rect()> caret_;
    bool on_ = false;
};

}  // namespace ui::detail
