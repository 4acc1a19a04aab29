/*
 * Keeps a gradient's colours and opacity, hands them to the base bar to paint, and on each layout
 * tells it how far to reach up.
 */
#include "app/foundation/XFNavigationBar.hpp"

#include <utility>

#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"

void XFNavigationBar::setBarTintGradientColors(std::optional<std::vector<gfx::Color>> colors) {
    if (!gradientLayer_) gradientLayer_ = GradientLayer{{}, isTranslucent() ? 0.5 : 1.0};
    if (colors) setBarTintColor(gfx::Color::clear());
    gradientLayer_->colors = colors ? std::move(*colors) : std::vector<gfx::Color>{};
    setBackgroundGradient(gradientLayer_->colors, gradientLayer_->opacity);
    // layoutSubviews returns early until the layer exists, so the first call needs this new pass
    // to get its status bar extension.
    setNeedsLayout();
}

void XFNavigationBar::layoutSubviews() {
    ui::NavigationBar::layoutSubviews();
    if (!gradientLayer_) return;
    // From version 7 on the bar's background reaches under the status bar, and
    // so does the gradient.
    double statusBar = ui::Device::currentDevice().systemVersionNumber() >= 7
                           ? ui::Application::sharedApplication().statusBarFrame().height()
                           : 0;
    setStatusBarExtension(statusBar);
}

