#include "platform/ui/ProgressView.hpp"

#include <cmath>

#include "platform/gfx/Canvas.hpp"

namespace ui {

ProgressView::ProgressView() { setUserInteractionEnabled(false); }

void ProgressView::setProgress(float progress) { setProgress(progress, false); }

void ProgressView::setProgress(float progress, bool) {
    float old = progress_;
    progress_ = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    setNeedsDisplay();
    progressObservers_.notify(old, progress_);
}

void ProgressView::setProgressTintColor(const std::optional<gfx::Color>& color) {
    progressTintColor_ = color.value_or(gfx::Color::fromRGB(0, 122, 255));
    setNeedsDisplay();
}

void ProgressView::setTrackTintColor(const std::optional<gfx::Color>& color) {
    trackTintColor_ = color.value_or(gfx::Color::fromRGB(183, 183, 183));
    setNeedsDisplay();
}

gfx::Size ProgressView::sizeThatFits(gfx::Size) const {
    return {bounds().width(), kHeight};
}

void ProgressView::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    gfx::Rect b = bounds();
    canvas.fillRect(b, trackTintColor_);
    canvas.fillRect({b.minX(), b.minY(), b.width() * progress_, b.height()}, progressTintColor_);
}

}  // namespace ui
