#include "platform/ui/BasicAnimation.hpp"

namespace ui {

std::shared_ptr<BasicAnimation> BasicAnimation::animationWithKeyPath(std::string keyPath) {
    auto animation = std::make_shared<BasicAnimation>();
    animation->setKeyPath(std::move(keyPath));
    return animation;
}

std::optional<double> BasicAnimation::valueAt(double elapsed) const {
    auto progress = progressAt(elapsed);
    if (!progress || !fromValue_ || !toValue_) return std::nullopt;
    return *fromValue_ + (*toValue_ - *fromValue_) * *progress;
}

}  // namespace ui
