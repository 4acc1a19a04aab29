#pragma once
// The block animations under way on one view, kept for drawing what the view
// shows between its old and new values. Each animation keeps only the way it
// still has to go: at its start the old value less the new, shrinking to
// nothing on its curve. What the view shows is its model value plus what every
// animation of that value still has to go, so an animation begun while another
// runs takes over without a jump, as the platform's animations add up.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/ui/AnimationOptions.hpp"

namespace ui::detail {

struct AnimationTransaction;

// The values a block animation moves.
enum class AnimatedValue : std::uint8_t { Center, Bounds, Transform, Alpha, Background };

// A value as a few numbers that can be mixed linearly: a point (x, y), a
// rectangle (x, y, width, height), a transform taken apart (translation,
// rotation, scales, shear), an alpha, a colour with its alpha multiplied in
// (so that clear mixes with any colour as fading it).
using Components = std::array<double, 6>;

// The share of the way an animation on `curve` has gone at `t` of its time (0 to 1).
double paced(AnimationCurve curve, double t);

Components componentsOf(gfx::Point point);
Components componentsOf(const gfx::Rect& rect);
Components componentsOf(const gfx::AffineTransform& transform);
Components componentsOf(double alpha);
Components componentsOf(const std::optional<gfx::Color>& color);

gfx::Point pointFrom(const Components& components);
gfx::Rect rectFrom(const Components& components);
gfx::AffineTransform transformFrom(const Components& components);
// Absent once nothing of it shows.
std::optional<gfx::Color> colorFrom(const Components& components);

class ViewAnimations {
public:
    // Starts an animation of `value` from `from` to `to` with the settings of
    // `transaction`, at `now` on the run loop's clock. Beginning from the
    // current state, the animations of that value under way give way to it
    // and it starts where they had got to.
    void start(AnimatedValue value, const Components& from, const Components& to,
               const AnimationTransaction& transaction, double now);
    // What the animations of `value` still have to go at `now`, to add to its model value.
    Components remaining(AnimatedValue value, double now) const;
    // Whether any is under way at `now` (waiting out its delay included).
    bool runningAt(double now) const;
    // Forgets those that have ended by `now`.
    void dropEnded(double now);
    bool empty() const { return running_.empty(); }

private:
    struct Running {
        AnimatedValue value;
        Components offset;  // the old value less the new one
        double begin = 0;   // after the delay
        double duration = 0;
        AnimationCurve curve = AnimationCurve::EaseInOut;
        bool repeats = false;
        bool autoreverses = false;

        // How much of the offset still shows at `now`: 1 until it begins, 0 once it ends.
        double remainingShare(double now) const;
        // None for an animation that repeats for ever.
        std::optional<double> end() const;
    };
    std::vector<Running> running_;
};

}  // namespace ui::detail
