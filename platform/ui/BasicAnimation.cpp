#include "platform/ui/BasicAnimation.hpp"

#include <cmath>

namespace ui {

std::shared_ptr<BasicAnimation> BasicAnimation::animationWithKeyPath(std::string keyPath) {
    auto animation = std::make_shared<BasicAnimation>();
    animation->keyPath_ = std::move(keyPath);
    return animation;
}

std::optional<double> BasicAnimation::activeDuration() const {
    if (std::isinf(repeatCount_)) return std::nullopt;
    double cycles = repeatCount_ > 0 ? repeatCount_ : 1.0;
    return std::max(0.0, duration_) * cycles * (autoreverses_ ? 2.0 : 1.0);
}

}  // namespace ui
