#pragma once
// The drawing attributes a view keeps on its layer (corners, border, masking)
// and the layer animations recorded on it.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/Forward.hpp"

namespace ui {

class Layer {
public:
    Layer() = default;
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; }
    // Black by default, as on the platform.
    const gfx::Color& borderColor() const { return borderColor_; }
    void setBorderColor(const gfx::Color& color) { borderColor_ = color; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { masksToBounds_ = masks; }

    // Records the animation under `key`, replacing (and stopping) one there.
    // Its delegate hears animationDidStart on the next pass and
    // animationDidStop(finished) once it has run its course.
    void addAnimation(const std::shared_ptr<BasicAnimation>& animation, const std::string& key);
    std::shared_ptr<BasicAnimation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    // Stops with finished false.
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();

private:
    struct Running {
        std::shared_ptr<BasicAnimation> animation;
        base::TaskId stopTask = 0;
    };
    void stop(Running running, bool finished);

    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    gfx::Color borderColor_ = gfx::Color::black();
    bool masksToBounds_ = false;
    std::map<std::string, Running> animations_;
    // Owns the layer's tasks on the run loop: they are dropped once the layer is gone.
    std::shared_ptr<Layer*> alive_ = std::make_shared<Layer*>(this);
};

}  // namespace ui
