#pragma once
// A transition of a layer's content (CATransition): the kind of effect by its
// name ("fade", "reveal", "cube" ...) and the side it comes from.

#include <memory>
#include <string>

#include "platform/ui/Animation.hpp"

namespace ui {

inline constexpr const char* kTransitionFromRight = "fromRight";
inline constexpr const char* kTransitionFromLeft = "fromLeft";
inline constexpr const char* kTransitionFromTop = "fromTop";
inline constexpr const char* kTransitionFromBottom = "fromBottom";

class Transition : public Animation {
public:
    static std::shared_ptr<Transition> animation() { return std::make_shared<Transition>(); }

    // "fade" unless set, as on the platform.
    const std::string& type() const { return type_; }
    void setType(std::string type) { type_ = std::move(type); }
    // Empty unless set.
    const std::string& subtype() const { return subtype_; }
    void setSubtype(std::string subtype) { subtype_ = std::move(subtype); }

private:
    std::string type_ = "fade";
    std::string subtype_;
};

}  // namespace ui
