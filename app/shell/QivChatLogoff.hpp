#pragma once
// Signing out of the messaging service after a marketplace logout, as the
// mine and settings pages do it: a HUD on the screen while the client logs
// off and unbinds the push token; an error other than "not logged in" is
// shown, otherwise the pending friend requests are dropped. The client's
// answer is handled on the main loop, and a screen gone by then is left alone.

#include <memory>

#include "platform/ui/TabBarController.hpp"
#include "platform/ui/ViewController.hpp"

struct QivChatLogoff {
    static void logoffFrom(const std::shared_ptr<ui::ViewController>& screen);
    // After a sign-out: every tab's stack back to its first screen, so the next
    // member to sign in meets no screen of the one before; `keep`'s own stack
    // (the screen signing out stays in view) is left as it is.
    static void popEveryTabToRoot(ui::TabBarController& tabs, const ui::ViewController* keep = nullptr);
};
