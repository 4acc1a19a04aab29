#pragma once
// An animation of one numeric key path through a list of values, evenly
// spaced in time and joined by straight lines.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Animation.hpp"

namespace ui {

class KeyframeAnimation : public PropertyAnimation {
public:
    static std::shared_ptr<KeyframeAnimation> animationWithKeyPath(std::string keyPath);

    const std::vector<double>& values() const { return values_; }
    void setValues(std::vector<double> values) { values_ = std::move(values); }

    std::optional<double> valueAt(double elapsed) const override;

private:
    std::vector<double> values_;
};

}  // namespace ui
