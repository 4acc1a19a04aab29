#pragma once
// An animation of one numeric key path from one value to another.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Animation.hpp"

namespace ui {

class BasicAnimation : public PropertyAnimation {
public:
    static std::shared_ptr<BasicAnimation> animationWithKeyPath(std::string keyPath);

    std::optional<double> fromValue() const { return fromValue_; }
    void setFromValue(std::optional<double> value) { fromValue_ = value; }
    std::optional<double> toValue() const { return toValue_; }
    void setToValue(std::optional<double> value) { toValue_ = value; }

    // Between the two values while running; none without both (there are no
    // model values to start or end at).
    std::optional<double> valueAt(double elapsed) const override;
    std::optional<double> valueOver(double model, double elapsed) const override;

private:
    std::optional<double> fromValue_;
    std::optional<double> toValue_;
};

}  // namespace ui
