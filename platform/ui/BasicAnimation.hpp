#pragma once
// A layer animation of one numeric key path ("transform.scale", "opacity").
// Nothing is interpolated: the animation is recorded on its layer and its
// delegate is told when it stops, on the run loop's clock.

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Forward.hpp"

namespace ui {

class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(BasicAnimation&) {}
    virtual void animationDidStop(BasicAnimation&, bool) {}
};

class BasicAnimation {
public:
    static constexpr float RepeatForever = std::numeric_limits<float>::infinity();

    static std::shared_ptr<BasicAnimation> animationWithKeyPath(std::string keyPath);

    const std::string& keyPath() const { return keyPath_; }
    std::optional<double> fromValue() const { return fromValue_; }
    void setFromValue(std::optional<double> value) { fromValue_ = value; }
    std::optional<double> toValue() const { return toValue_; }
    void setToValue(std::optional<double> value) { toValue_ = value; }
    // The platform's default duration.
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    float repeatCount() const { return repeatCount_; }
    void setRepeatCount(float count) { repeatCount_ = count; }
    bool autoreverses() const { return autoreverses_; }
    void setAutoreverses(bool on) { autoreverses_ = on; }
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool on) { removedOnCompletion_ = on; }
    std::weak_ptr<AnimationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<AnimationDelegate> delegate) { delegate_ = std::move(delegate); }

    // Seconds from start to stop; none for an animation that repeats forever.
    std::optional<double> activeDuration() const;

private:
    std::string keyPath_;
    std::optional<double> fromValue_;
    std::optional<double> toValue_;
    double duration_ = 0.25;
    float repeatCount_ = 0;
    bool autoreverses_ = false;
    bool removedOnCompletion_ = true;
    std::weak_ptr<AnimationDelegate> delegate_;
};

}  // namespace ui
