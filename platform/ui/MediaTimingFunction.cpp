#include "platform/ui/MediaTimingFunction.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {
namespace {

struct NamedTimingCurve {
    const char* name;
    double x1, y1, x2, y2;
};

constexpr std::array<NamedTimingCurve, 5> kNamedTimingCurves{{
    {kMediaTimingFunctionDefault, 0.25, 0.1, 0.25, 1.0},
    {kMediaTimingFunctionEaseIn, 0.42, 0.0, 1.0, 1.0},
    {kMediaTimingFunctionEaseOut, 0.0, 0.0, 0.58, 1.0},
    {kMediaTimingFunctionEaseInEaseOut, 0.42, 0.0, 0.58, 1.0},
    {kMediaTimingFunctionLinear, 0.0, 0.0, 1.0, 1.0},
}};

// One coordinate of the curve at parameter s, its ends at 0 and 1.
double bezierCoordinate(double s, double p1, double p2) {
    double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

}  // namespace

std::shared_ptr<MediaTimingFunction> MediaTimingFunction::functionWithName(std::string_view name) {
    for (const auto& curve : kNamedTimingCurves) {
        if (name == curve.name) {
            return std::make_shared<MediaTimingFunction>(curve.name, curve.x1, curve.y1, curve.x2, curve.y2);
        }
    }
    return nullptr;
}

MediaTimingFunction::MediaTimingFunction(std::string name, double x1, double y1, double x2, double y2)
    : name_(std::move(name)), x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}

double MediaTimingFunction::valueAt(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    // x(s) rises monotonically for control points inside the unit square, so
    // bisection finds the parameter whose x is t.
    double lo = 0, hi = 1;
    for (int i = 0; i < 50; ++i) {
        double mid = (lo + hi) / 2;
        (bezierCoordinate(mid, x1_, x2_) < t ? lo : hi) = mid;
    }
    return bezierCoordinate((lo + hi) / 2, y1_, y2_);
}

}  // namespace ui
