#include "platform/ui/KeyframeAnimation.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::animationWithKeyPath(std::string keyPath) {
    return makeWithKeyPath<KeyframeAnimation>(std::move(keyPath));
}

std::optional<double> KeyframeAnimation::valueAt(double elapsed) const {
    auto progress = progressAt(elapsed);
    if (!progress || values_.empty()) return std::nullopt;
    if (values_.size() == 1) return values_.front();
    double position = *progress * double(values_.size() - 1);
    auto segment = std::min(static_cast<std::size_t>(position), values_.size() - 2);
    double within = position - double(segment);
    return values_[segment] + (values_[segment + 1] - values_[segment]) * within;
}

}  // namespace ui
