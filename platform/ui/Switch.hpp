#pragma once
// An on/off switch of the platform's fixed size; a tap flips it and sends
// ValueChanged.

#include "platform/ui/Control.hpp"

namespace ui {

class Switch : public Control {
public:
    static constexpr gfx::Size kSize{51, 31};

    // The switch keeps its own size whatever the frame asks.
    void initWithFrame(const gfx::Rect& frame) override;

    bool isOn() const { return on_; }
    void setOn(bool on);
    void setOn(bool on, bool animated);
    const gfx::Color& onTintColor() const { return onTintColor_; }
    void setOnTintColor(const gfx::Color& color);

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

protected:
    void endTracking(const Touch& touch, bool inside) override;

private:
    bool on_ = false;
    gfx::Color onTintColor_ = gfx::Color::fromRGB(76, 217, 100);
};

}  // namespace ui
