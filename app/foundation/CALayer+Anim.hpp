#pragma once
// Ready-made layer animations: a rotation shake through keyframes, and a
// quarter turn about one axis.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/BasicAnimation.hpp"
#include "platform/ui/KeyframeAnimation.hpp"
#include "platform/ui/Layer.hpp"

// Rotates about z through `angles` (radians) over `duration` seconds, played
// `repeatCount` times (0 plays once), under the key "rotation".
std::shared_ptr<ui::KeyframeAnimation> anim_shake(ui::Layer& layer, const std::vector<double>& angles,
                                                  double duration, unsigned long repeatCount);

// Turns from 0 to a quarter turn about x (axis 0), y (1) or z (2), back again
// when `isReverse`, under the key "reversAnim", replacing one there. The
// timing name is not applied: the turn is paced evenly, as callers expect.
// Another axis has no key path to turn: nothing is added and none returned.
std::shared_ptr<ui::BasicAnimation> anim_revers(ui::Layer& layer, int axis, double duration, bool isReverse,
                                                unsigned long repeatCount, std::string_view timingFuncName);
