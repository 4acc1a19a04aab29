#pragma once
// The main screen: its size in points and its pixel scale. Tests may set
// another size (a 3.5-inch phone) and must reset it afterwards.

#include "platform/gfx/Geometry.hpp"

namespace ui {

class Screen {
public:
    static Screen& mainScreen();

    gfx::Rect bounds() const { return {0, 0, size_.width, size_.height}; }
    double scale() const { return scale_; }
    // The bounds below the status bar while it shows.
    gfx::Rect applicationFrame() const;

    void setSize(gfx::Size size) { size_ = size; }
    void setScale(double scale) { scale_ = scale; }
    // Back to 320 x 568 points at scale 2.
    void reset();

    static constexpr double kStatusBarHeight = 20;
    static constexpr double kNavigationBarHeight = 44;
    static constexpr double kTabBarHeight = 49;

private:
    Screen() = default;
    gfx::Size size_{320, 568};
    double scale_ = 2;
};

}  // namespace ui
