#include "app/foundation/CALayer+Transition.hpp"

#include <random>

#include "platform/ui/MediaTimingFunction.hpp"

namespace {

const std::vector<std::string>& transitionTypeTable() {
    static const std::vector<std::string> types{"rippleEffect", "suckEffect", "pageCurl", "oglFlip",
                                                "cube",         "reveal",     "pageUnCurl"};
    return types;
}

const std::vector<std::string>& transitionSubtypeTable() {
    static const std::vector<std::string> subtypes{ui::kTransitionFromTop, ui::kTransitionFromLeft,
                                                   ui::kTransitionFromBottom, ui::kTransitionFromRight};
    return subtypes;
}

const std::vector<std::string>& transitionCurveTable() {
    static const std::vector<std::string> curves{ui::kMediaTimingFunctionDefault, ui::kMediaTimingFunctionEaseIn,
                                                 ui::kMediaTimingFunctionEaseInEaseOut,
                                                 ui::kMediaTimingFunctionEaseOut, ui::kMediaTimingFunctionLinear};
    return curves;
}

std::string transitionTableEntry(const std::vector<std::string>& table, int number) {
    bool random = number < 0 || static_cast<std::size_t>(number) >= table.size();
    return objFromArray(table, random ? 0 : static_cast<std::size_t>(number), random);
}

}  // namespace

std::shared_ptr<ui::Transition> transitionWithAnimType(ui::Layer& layer, int type, int subType, int curveNumber,
                                                       double duration) {
    auto transition = ui::Transition::animation();
    transition->setDuration(duration);
    transition->setType(animaTypeWithTransitionType(type));
    transition->setSubtype(animaSubtype(subType));
    transition->setTimingFunction(ui::MediaTimingFunction::functionWithName(curve(curveNumber)));
    transition->setRemovedOnCompletion(true);
    layer.addAnimation(transition, "transition");
    return transition;
}

std::string animaTypeWithTransitionType(int type) { return transitionTableEntry(transitionTypeTable(), type); }
std::string animaSubtype(int subType) { return transitionTableEntry(transitionSubtypeTable(), subType); }
std::string curve(int number) { return transitionTableEntry(transitionCurveTable(), number); }

std::string objFromArray(const std::vector<std::string>& array, std::size_t index, bool isRamdom) {
    if (array.empty()) return {};
    if (isRamdom || index >= array.size()) {
        thread_local std::mt19937 draws{std::random_device{}()};
        index = std::uniform_int_distribution<std::size_t>(0, array.size() - 1)(draws);
    }
    return array[index];
}
