#pragma once
// The pacing of an animation: a cubic Bezier from (0, 0) to (1, 1) through two
// control points, named as on the platform.

#include <memory>
#include <string>
#include <string_view>

namespace ui {

inline constexpr const char* kMediaTimingFunctionDefault = "default";
inline constexpr const char* kMediaTimingFunctionEaseIn = "easeIn";
inline constexpr const char* kMediaTimingFunctionEaseOut = "easeOut";
inline constexpr const char* kMediaTimingFunctionEaseInEaseOut = "easeInEaseOut";
inline constexpr const char* kMediaTimingFunctionLinear = "linear";

class MediaTimingFunction {
public:
    // One of the names above; an unknown name gives none.
    static std::shared_ptr<MediaTimingFunction> functionWithName(std::string_view name);
    MediaTimingFunction(std::string name, double x1, double y1, double x2, double y2);

    const std::string& name() const { return name_; }
    // The paced fraction of `t` (0 to 1, clamped).
    double valueAt(double t) const;

private:
    std::string name_;
    double x1_, y1_, x2_, y2_;
};

}  // namespace ui
