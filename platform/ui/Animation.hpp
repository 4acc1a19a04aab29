#pragma once
// Layer animations (CAAnimation and its kinds). An animation added to a layer
// starts at the run loop's time and runs on its clock, so tests advance the
// manual clock and read what the layer shows (Layer::presentationValue).
// Model values never change: an animation shows over them and is gone at the end.

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Forward.hpp"
#include "platform/ui/MediaTimingFunction.hpp"

namespace ui {

inline constexpr const char* kFillModeRemoved = "removed";
inline constexpr const char* kFillModeForwards = "forwards";
inline constexpr const char* kFillModeBackwards = "backwards";
inline constexpr const char* kFillModeBoth = "both";

class Animation;

class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(Animation&) {}
    virtual void animationDidStop(Animation&, bool) {}
};

class Animation {
public:
    static constexpr float RepeatForever = std::numeric_limits<float>::infinity();

    virtual ~Animation() = default;

    // The platform's default duration.
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    // 0 plays once; fractions play part of the last cycle.
    float repeatCount() const { return repeatCount_; }
    void setRepeatCount(float count) { repeatCount_ = count; }
    // Each cycle plays forwards, then backwards.
    bool autoreverses() const { return autoreverses_; }
    void setAutoreverses(bool on) { autoreverses_ = on; }
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool on) { removedOnCompletion_ = on; }
    // What the layer shows outside the active time: kFillModeRemoved unless set.
    const std::string& fillMode() const { return fillMode_; }
    void setFillMode(std::string mode) { fillMode_ = std::move(mode); }
    // None paces linearly.
    const std::shared_ptr<MediaTimingFunction>& timingFunction() const { return timing_; }
    void setTimingFunction(std::shared_ptr<MediaTimingFunction> timing) { timing_ = std::move(timing); }
    std::weak_ptr<AnimationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<AnimationDelegate> delegate) { delegate_ = std::move(delegate); }

    // Seconds from start to stop; none for an animation that repeats forever.
    std::optional<double> activeDuration() const;
    // How far through its change the animation is `elapsed` seconds after it
    // started (0 to 1, paced and reversed); none once it has run its course.
    std::optional<double> progressAt(double elapsed) const;

private:
    double duration_ = 0.25;
    float repeatCount_ = 0;
    bool autoreverses_ = false;
    bool removedOnCompletion_ = true;
    std::string fillMode_ = kFillModeRemoved;
    std::shared_ptr<MediaTimingFunction> timing_;
    std::weak_ptr<AnimationDelegate> delegate_;
};

// An animation of one numeric key path ("transform.rotation.z", "opacity").
class PropertyAnimation : public Animation {
public:
    const std::string& keyPath() const { return keyPath_; }
    void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }
    // The value shown `elapsed` seconds after the start; none when the
    // animation shows nothing then.
    virtual std::optional<double> valueAt(double elapsed) const = 0;
    // The same over a layer whose own value is `model`: an end the animation
    // leaves open is the model's, as the platform fills it.
    virtual std::optional<double> valueOver(double model, double elapsed) const {
        (void)model;
        return valueAt(elapsed);
    }

protected:
    template <class Kind>
    static std::shared_ptr<Kind> makeWithKeyPath(std::string keyPath) {
        auto animation = std::make_shared<Kind>();
        animation->setKeyPath(std::move(keyPath));
        return animation;
    }

private:
    std::string keyPath_;
};

}  // namespace ui
