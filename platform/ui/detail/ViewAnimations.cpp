#include "platform/ui/detail/ViewAnimations.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/MediaTimingFunction.hpp"
#include "platform/ui/detail/AnimationTransaction.hpp"

namespace ui::detail {

namespace {

AnimationCurve curveOf(AnimationOptions options) {
    const auto bits = (options >> 16) & 0xFu;
    // A curve the options do not name (the keyboard's own, 7) eases in and
    // out as the default does.
    return bits <= 3 ? static_cast<AnimationCurve>(bits) : AnimationCurve::EaseInOut;
}

}  // namespace

double paced(AnimationCurve curve, double t) {
    static const auto easeInOut = MediaTimingFunction::functionWithName(kMediaTimingFunctionEaseInEaseOut);
    static const auto easeIn = MediaTimingFunction::functionWithName(kMediaTimingFunctionEaseIn);
    static const auto easeOut = MediaTimingFunction::functionWithName(kMediaTimingFunctionEaseOut);
    switch (curve) {
        case AnimationCurve::Linear:
            return std::clamp(t, 0.0, 1.0);
        case AnimationCurve::EaseIn:
            return easeIn->valueAt(t);
        case AnimationCurve::EaseOut:
            return easeOut->valueAt(t);
        case AnimationCurve::EaseInOut:
            break;
    }
    return easeInOut->valueAt(t);
}

Components componentsOf(gfx::Point point) { return {point.x, point.y}; }

Components componentsOf(const gfx::Rect& rect) { return {rect.minX(), rect.minY(), rect.width(), rect.height()}; }

Components componentsOf(const gfx::AffineTransform& t) {
    // Taken apart as a rotation after a scale with a shear: mixing the parts
    // turns a view rather than squashing it on the way.
    const double sx = std::hypot(t.a, t.b);
    const double angle = sx > 0 ? std::atan2(t.b, t.a) : 0.0;
    const double cos = std::cos(angle), sin = std::sin(angle);
    const double shear = t.c * cos + t.d * sin;
    const double sy = -t.c * sin + t.d * cos;
    return {t.tx, t.ty, angle, sx, sy, shear};
}

Components componentsOf(double alpha) { return {alpha}; }

Components componentsOf(const std::optional<gfx::Color>& color) {
    if (!color) return {};
    const double a = color->alpha();
    return {color->r() * a, color->g() * a, color->b() * a, a};
}

gfx::Point pointFrom(const Components& c) { return {c[0], c[1]}; }

gfx::Rect rectFrom(const Components& c) { return {c[0], c[1], std::max(0.0, c[2]), std::max(0.0, c[3])}; }

gfx::AffineTransform transformFrom(const Components& c) {
    const double cos = std::cos(c[2]), sin = std::sin(c[2]);
    const double sx = c[3], sy = c[4], shear = c[5];
    return {sx * cos, sx * sin, shear * cos - sy * sin, shear * sin + sy * cos, c[0], c[1]};
}

std::optional<gfx::Color> colorFrom(const Components& c) {
    const double a = std::clamp(c[3], 0.0, 1.0);
    if (a <= 0) return std::nullopt;
    auto part = [a](double premultiplied) { return std::clamp(premultiplied / a, 0.0, 1.0); };
    return gfx::Color(part(c[0]), part(c[1]), part(c[2]), a);
}

void ViewAnimations::start(AnimatedValue value, const Components& from, const Components& to,
                           const AnimationTransaction& transaction, double now) {
    if (transaction.duration <= 0) return;
    Components offset{};
    for (std::size_t i = 0; i < offset.size(); ++i) offset[i] = from[i] - to[i];
    if (transaction.options & AnimationOption::BeginFromCurrentState) {
        const Components under = remaining(value, now);
        for (std::size_t i = 0; i < offset.size(); ++i) offset[i] += under[i];
        std::erase_if(running_, [value](const Running& r) { return r.value == value; });
    }
    // The short way round.
    if (value == AnimatedValue::Transform) offset[2] = std::remainder(offset[2], 2 * std::numbers::pi);
    if (std::all_of(offset.begin(), offset.end(), [](double v) { return v == 0; })) return;
    dropEnded(now);
    Running running;
    running.value = value;
    running.offset = offset;
    running.begin = now + std::max(0.0, transaction.delay);
    running.duration = transaction.duration;
    running.curve = curveOf(transaction.options);
    running.repeats = transaction.options & AnimationOption::Repeat;
    running.autoreverses = transaction.options & AnimationOption::Autoreverse;
    running_.push_back(running);
}

Components ViewAnimations::remaining(AnimatedValue value, double now) const {
    Components sum{};
    for (const auto& r : running_) {
        if (r.value != value) continue;
        const double share = r.remainingShare(now);
        if (share == 0) continue;
        for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += r.offset[i] * share;
    }
    return sum;
}

bool ViewAnimations::runningAt(double now) const {
    return std::any_of(running_.begin(), running_.end(), [now](const Running& r) {
        auto end = r.end();
        return !end || now < *end;
    });
}

void ViewAnimations::dropEnded(double now) {
    std::erase_if(running_, [now](const Running& r) {
        auto end = r.end();
        return end && now >= *end;
    });
}

std::optional<double> ViewAnimations::Running::end() const {
    if (repeats) return std::nullopt;
    return begin + duration * (autoreverses ? 2 : 1);
}

double ViewAnimations::Running::remainingShare(double now) const {
    const double elapsed = now - begin;
    if (elapsed <= 0) return 1;
    const double cycle = duration * (autoreverses ? 2 : 1);
    if (!repeats && elapsed >= cycle) return 0;
    const double within = std::fmod(elapsed, cycle);
    // Reversing, it goes back the way it came; once over, it shows the model.
    if (within >= duration) return paced(curve, (within - duration) / duration);
    return 1 - paced(curve, within / duration);
}

}  // namespace ui::detail
