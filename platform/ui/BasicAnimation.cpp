#include "platform/ui/BasicAnimation.hpp"

namespace ui {

std::shared_ptr<BasicAnimation> BasicAnimation::animationWithKeyPath(std::string keyPath) {
    return makeWithKeyPath<BasicAnimation>(std::move(keyPath));
}

std::optional<double> BasicAnimation::valueAt(double elapsed) const {
    auto progress = progressAt(elapsed);
    if (!progress || !fromValue_ || !toValue_) return std::nullopt;
    return *fromValue_ + (*toValue_ - *fromValue_) * *progress;
}

std::optional<double> BasicAnimation::valueOver(double model, double elapsed) const {
    auto progress = progressAt(elapsed);
    if (!progress) return std::nullopt;
    const double from = fromValue_.value_or(model);
    return from + (toValue_.value_or(model) - from) * *progress;
}

}  // namespace ui
