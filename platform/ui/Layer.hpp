#pragma once
// The drawing attributes a view keeps on its layer (corners, border, masking)
// and the layer animations running on it, on the run loop's clock.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/DrawingChanges.hpp"
#include "platform/ui/Forward.hpp"

namespace ui {

class Layer {
public:
    Layer() = default;
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) {
        cornerRadius_ = radius;
        noteDrawingChange();
    }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) {
        borderWidth_ = width;
        noteDrawingChange();
    }
    // Black by default, as on the platform.
    const gfx::Color& borderColor() const { return borderColor_; }
    void setBorderColor(const gfx::Color& color) {
        borderColor_ = color;
        noteDrawingChange();
    }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) {
        masksToBounds_ = masks;
        noteDrawingChange();
    }

    // Records the animation under `key`, replacing (and stopping) one there.
    // Its delegate hears animationDidStart on the next pass and
    // animationDidStop(finished) once it has run its course.
    void addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key);
    std::shared_ptr<Animation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    // Stops with finished false.
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();

    // What the layer shows of `keyPath` now: the value of the latest added
    // animation of that key path that is still running; none without one.
    std::optional<double> presentationValue(const std::string& keyPath) const;
    // The same over the layer's own value `model` of that key path, which
    // stands for an end an animation leaves open.
    std::optional<double> presentationValue(const std::string& keyPath, double model) const;
    // Whether an animation here is under way at the run loop's present time.
    bool hasRunningAnimations() const;
    // How far the animation under `key` is through its change now (0 to 1);
    // none when there is none or it has run its course.
    std::optional<double> presentationProgress(const std::string& key) const;

private:
    struct Running {
        std::shared_ptr<Animation> animation;
        base::TaskId stopTask = 0;
        double startedAt = 0;    // on the run loop's clock
        std::uint64_t order = 0;  // later additions show over earlier ones
    };
    void stop(Running running, bool finished);
    // The latest added animation of `keyPath` still under way now, and how long it has run.
    std::pair<const PropertyAnimation*, double> showing(const std::string& keyPath) const;

    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    gfx::Color borderColor_ = gfx::Color::black();
    bool masksToBounds_ = false;
    std::map<std::string, Running> animations_;
    std::uint64_t added_ = 0;
    // Owns the layer's tasks on the run loop: they are dropped once the layer is gone.
    std::shared_ptr<Layer*> alive_ = std::make_shared<Layer*>(this);
};

}  // namespace ui
