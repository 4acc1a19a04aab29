#pragma once
// A navigation bar that can paint a vertical colour gradient behind its items,
// reaching up under the status bar. Until it is given colours it is a plain bar.

#include <optional>
#include <vector>

#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationBar.hpp"

class XFNavigationBar : public ui::NavigationBar {
public:
    struct GradientLayer {
        std::vector<gfx::Color> colors;  // top to bottom; empty paints nothing
        double opacity = 1;              // half when the bar was translucent at the first call
    };

    // Absent until the first setBarTintGradientColors.
    const std::optional<GradientLayer>& gradientLayer() const { return gradientLayer_; }

    // Colours top to bottom. Absent colours make the layer (if need be) and
    // empty it, leaving the bar's tint alone; given colours also clear the
    // tint, so that only the gradient shows. The layer's opacity is decided at
    // the first call only.
    void setBarTintGradientColors(std::optional<std::vector<gfx::Color>> colors);

protected:
    void layoutSubviews() override;

private:
    std::optional<GradientLayer> gradientLayer_;
};
