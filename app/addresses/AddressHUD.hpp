#pragma once
// The address screens show their HUDs in the key window, so a message shown as
// a screen closes stays for its time over the screen beneath.

#include <string>

#include "app/foundation/HUDHelper.hpp"
#include "platform/ui/Window.hpp"

namespace address_hud {

inline constexpr double kTextSeconds = 1.5;

// Each HUD takes the place of the one shown before.
inline void spinner(const std::string& text) {
    if (auto window = ui::Window::keyWindow()) {
        HUDHelper::hideAllHUDsForView(window, false);
        HUDHelper::addHUDProgressInView(window, text);
    }
}

inline void hide() {
    if (auto window = ui::Window::keyWindow()) HUDHelper::hideAllHUDsForView(window, false);
}

inline void text(const std::string& text, double seconds = kTextSeconds) {
    if (auto window = ui::Window::keyWindow()) {
        HUDHelper::hideAllHUDsForView(window, false);
        HUDHelper::addHUDInView(window, text, seconds);
    }
}

}  // namespace address_hud
