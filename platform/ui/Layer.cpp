#include "platform/ui/Layer.hpp"

#include <algorithm>

#include "platform/ui/Animation.hpp"

namespace ui {

Layer::~Layer() { base::RunLoop::main().cancelAll(alive_); }

void Layer::addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key) {
    if (!animation) return;
    if (auto old = animations_.find(key); old != animations_.end()) {
        auto running = old->second;
        animations_.erase(old);
        stop(running, false);
    }
    auto& loop = base::RunLoop::main();
    loop.post(
        [animation] {
            if (auto delegate = animation->delegate().lock()) delegate->animationDidStart(*animation);
        },
        alive_);
    Running running{animation, 0, loop.now(), ++added_};
    if (auto duration = animation->activeDuration()) {
        running.stopTask = loop.postAfter(
            *duration,
            [this, key, animation] {
                auto it = animations_.find(key);
                if (it == animations_.end() || it->second.animation != animation) return;
                it->second.stopTask = 0;
                if (animation->isRemovedOnCompletion()) animations_.erase(it);
                if (auto delegate = animation->delegate().lock()) delegate->animationDidStop(*animation, true);
            },
            alive_);
    }
    animations_[key] = running;
}

std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const {
    auto it = animations_.find(key);
    return it == animations_.end() ? nullptr : it->second.animation;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, running] : animations_) keys.push_back(key);
    return keys;
}

std::pair<const PropertyAnimation*, double> Layer::showing(const std::string& keyPath) const {
    const double now = base::RunLoop::main().now();
    const Running* latest = nullptr;
    for (const auto& [key, running] : animations_) {
        auto* property = dynamic_cast<const PropertyAnimation*>(running.animation.get());
        if (!property || property->keyPath() != keyPath) continue;
        if (!property->progressAt(now - running.startedAt)) continue;
        if (!latest || running.order > latest->order) latest = &running;
    }
    if (!latest) return {nullptr, 0};
    return {static_cast<const PropertyAnimation*>(latest->animation.get()), now - latest->startedAt};
}

std::optional<double> Layer::presentationValue(const std::string& keyPath) const {
    auto [animation, elapsed] = showing(keyPath);
    return animation ? animation->valueAt(elapsed) : std::nullopt;
}

std::optional<double> Layer::presentationValue(const std::string& keyPath, double model) const {
    auto [animation, elapsed] = showing(keyPath);
    return animation ? animation->valueOver(model, elapsed) : std::nullopt;
}

bool Layer::hasRunningAnimations() const {
    const double now = base::RunLoop::main().now();
    return std::any_of(animations_.begin(), animations_.end(), [now](const auto& entry) {
        return entry.second.animation->progressAt(now - entry.second.startedAt).has_value();
    });
}

std::optional<double> Layer::presentationProgress(const std::string& key) const {
    auto it = animations_.find(key);
    if (it == animations_.end()) return std::nullopt;
    return it->second.animation->progressAt(base::RunLoop::main().now() - it->second.startedAt);
}

void Layer::removeAnimationForKey(const std::string& key) {
    auto it = animations_.find(key);
    if (it == animations_.end()) return;
    auto running = it->second;
    animations_.erase(it);
    stop(running, false);
}

void Layer::removeAllAnimations() {
    auto all = std::move(animations_);
    animations_.clear();
    for (auto& [key, running] : all) stop(running, false);
}

void Layer::stop(Running running, bool finished) {
    // A kept animation that already ran its course was told once.
    if (running.stopTask == 0 && running.animation->activeDuration()) return;
    base::RunLoop::main().cancel(running.stopTask);
    auto animation = running.animation;
    base::RunLoop::main().post([animation, finished] {
        if (auto delegate = animation->delegate().lock()) delegate->animationDidStop(*animation, finished);
    });
}

}  // namespace ui
