#include "platform/ui/Animation.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

std::optional<double> Animation::activeDuration() const {
    if (std::isinf(repeatCount_)) return std::nullopt;
    double cycles = repeatCount_ > 0 ? repeatCount_ : 1.0;
    return std::max(0.0, duration_) * cycles * (autoreverses_ ? 2.0 : 1.0);
}

std::optional<double> Animation::progressAt(double elapsed) const {
    auto active = activeDuration();
    if (elapsed < 0 || (active && elapsed >= *active) || duration_ <= 0) return std::nullopt;
    double cycle = duration_ * (autoreverses_ ? 2.0 : 1.0);
    double within = std::fmod(elapsed, cycle);
    double fraction = within < duration_ ? within / duration_ : 1.0 - (within - duration_) / duration_;
    return timing_ ? timing_->valueAt(fraction) : fraction;
}

}  // namespace ui
