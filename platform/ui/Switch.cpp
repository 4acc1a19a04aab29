/*
 * Holds an on/off state, draws it as a track with a round knob, and flips it when a touch ends
 * inside. Setting the state from code only redraws; a tap also sends ValueChanged, after the flip,
 * so handlers read the new state.
 */
#include "platform/ui/Switch.hpp"

#include "platform/gfx/Canvas.hpp"

namespace ui {

void Switch::initWithFrame(const gfx::Rect& frame) { Control::initWithFrame({frame.origin, kSize}); }

void Switch::setOn(bool on) { setOn(on, false); }

void Switch::setOn(bool on, bool) {
    on_ = on;
    setNeedsDisplay();
}

void Switch::setOnTintColor(const gfx::Color& color) {
    onTintColor_ = color;
    setNeedsDisplay();
}

gfx::Size Switch::sizeThatFits(gfx::Size) const {
    return kSize;
}

void Switch::endTracking(const Touch&, bool inside) {
    if (!inside) return;
    setOn(!on_, true);
    sendActions(ControlEvents::ValueChanged);
}

void Switch::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    gfx::Rect track{bounds().minX(), bounds().minY(), kSize.width, kSize.height};
    double radius = kSize.height / 2;
    if (on_) {
        canvas.fillRoundedRect(track, radius, onTintColor_);
    } else {
        canvas.fillRoundedRect(track, radius, gfx::Color::white());
        canvas.strokeRoundedRect(track, radius, gfx::Color::fromWhite(0.9), 1.5);
    }
    double knob = kSize.height - 4;
    // The knob is 27 wide with a margin of 2: in a track starting at 0 it sits at 22 when on (51 -
    // 27 - 2) and at 2 when off.
    double x = on_ ? track.maxX() - knob - 2 : track.minX() + 2;
    gfx::Rect thumb{x, track.minY() + 2, knob, knob};
    canvas.fillEllipse(thumb, gfx::Color::white());
    if (!on_) canvas.strokeRoundedRect(thumb, knob / 2, gfx::Color::fromWhite(0.85), 0.5);
    // Painted last so the half-clear white fades both track and knob.
    if (!isEnabled()) canvas.fillRoundedRect(track, radius, gfx::Color::white().withAlpha(0.5));
}

}  // namespace ui
