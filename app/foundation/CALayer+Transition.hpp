#pragma once
// Content transitions of a layer chosen from numbered tables, each with one
// extra number that picks any entry at random:
//
//   type       0 "rippleEffect", 1 "suckEffect", 2 "pageCurl", 3 "oglFlip",
//              4 "cube", 5 "reveal", 6 "pageUnCurl", 7 random
//   direction  0 from top, 1 from left, 2 from bottom, 3 from right, 4 random
//   curve      0 default, 1 ease in, 2 ease in and out, 3 ease out, 4 linear, 5 random
//
// A number outside a table picks at random too, rather than reading past it.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Layer.hpp"
#include "platform/ui/Transition.hpp"

// Adds the transition under the key "transition", replacing (and stopping) one there.
std::shared_ptr<ui::Transition> transitionWithAnimType(ui::Layer& layer, int type, int subType, int curve,
                                                       double duration);
std::string animaTypeWithTransitionType(int type);
std::string animaSubtype(int subType);
// A timing function name for MediaTimingFunction::functionWithName.
std::string curve(int number);
// The element at `index`, or one drawn uniformly when `isRamdom` or when the
// index is outside the list; empty for an empty list.
std::string objFromArray(const std::vector<std::string>& array, std::size_t index, bool isRamdom);
