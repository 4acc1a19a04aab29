#pragma once
// A spinning wheel of spokes; hidden while stopped unless told otherwise.

#include <optional>

#include "platform/ui/View.hpp"

namespace ui {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

class ActivityIndicator : public View {
public:
    ActivityIndicator();
    // A view of the style's size.
    void initWithActivityIndicatorStyle(ActivityIndicatorStyle style);

    ActivityIndicatorStyle activityIndicatorViewStyle() const { return style_; }
    void setActivityIndicatorViewStyle(ActivityIndicatorStyle style);
    const gfx::Color& color() const { return color_; }
    void setColor(const std::optional<gfx::Color>& color);
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

private:
    static gfx::Color defaultColor(ActivityIndicatorStyle style);

    ActivityIndicatorStyle style_ = ActivityIndicatorStyle::White;
    gfx::Color color_ = gfx::Color::white();
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};

}  // namespace ui
