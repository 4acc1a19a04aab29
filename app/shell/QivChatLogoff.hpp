#pragma once
// Signing out of the messaging service after a marketplace logout, as the
// mine and settings pages do it: a HUD on the screen while the client logs
// off and unbinds the push token; an error other than "not logged in" is
// shown, otherwise the pending friend requests are dropped. The client's
// answer is handled on the main loop, and a screen gone by then is left alone.

#include <memory>

#include "platform/ui/ViewController.hpp"

struct QivChatLogoff {
    static void logoffFrom(const std::shared_ptr<ui::ViewController>& screen);
};
