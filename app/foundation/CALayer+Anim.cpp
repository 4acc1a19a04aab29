#include "app/foundation/CALayer+Anim.hpp"

#include <numbers>
#include <string>

std::shared_ptr<ui::KeyframeAnimation> anim_shake(ui::Layer& layer, const std::vector<double>& angles,
                                                  double duration, unsigned long repeatCount) {
    auto shake = ui::KeyframeAnimation::animationWithKeyPath("transform.rotation.z");
    shake->setValues(angles);
    shake->setDuration(duration);
    shake->setRepeatCount(static_cast<float>(repeatCount));
    shake->setRemovedOnCompletion(true);
    layer.addAnimation(shake, "rotation");
    return shake;
}

std::shared_ptr<ui::BasicAnimation> anim_revers(ui::Layer& layer, int axis, double duration, bool isReverse,
                                                unsigned long repeatCount, std::string_view) {
    constexpr const char* kTurnAxes[] = {"x", "y", "z"};
    if (axis < 0 || axis > 2) return nullptr;
    auto turn = ui::BasicAnimation::animationWithKeyPath(std::string("transform.rotation.") + kTurnAxes[axis]);
    turn->setFromValue(0.0);
    turn->setToValue(std::numbers::pi / 2);
    turn->setDuration(duration);
    turn->setAutoreverses(isReverse);
    turn->setRemovedOnCompletion(true);
    turn->setRepeatCount(static_cast<float>(repeatCount));
    layer.addAnimation(turn, "reversAnim");
    return turn;
}
