#pragma once
// A thin bar filled to a fraction.

#include <optional>

#include "platform/ui/View.hpp"

namespace ui {

class ProgressView : public View {
public:
    static constexpr double kHeight = 2;

    ProgressView();

    // Kept between 0 and 1.
    float progress() const { return progress_; }
    void setProgress(float progress);
    void setProgress(float progress, bool animated);
    PropertyObservers<float>& progressObservers() { return progressObservers_; }
    const gfx::Color& progressTintColor() const { return progressTintColor_; }
    void setProgressTintColor(const std::optional<gfx::Color>& color);
    const gfx::Color& trackTintColor() const { return trackTintColor_; }
    void setTrackTintColor(const std::optional<gfx::Color>& color);

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

private:
    float progress_ = 0;
    PropertyObservers<float> progressObservers_;
    gfx::Color progressTintColor_ = gfx::Color::fromRGB(0, 122, 255);
    gfx::Color trackTintColor_ = gfx::Color::fromRGB(183, 183, 183);
};

}  // namespace ui
