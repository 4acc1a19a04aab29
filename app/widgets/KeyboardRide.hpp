#pragma once
// Moving a bar with the phone's keyboard: the bar goes where it stands over
// the keyboard's own duration and curve, so the two travel as one. Shared by
// every input bar that rides the keyboard.
//
//   KeyboardRide::along(note, [bar, y] { bar->setFrame(...y...); });

#include <functional>

#include "platform/ui/View.hpp"

namespace base {
class Notification;
}

namespace KeyboardRide {

// Runs `moves` as one animation over the duration and curve of the keyboard
// `note` tells of, from where the views show now (a keyboard that turns back
// halfway takes them with it). A keyboard notification the app posts itself
// tells neither: the views move at once.
void along(const base::Notification& note, const std::function<void()>& moves, ui::View::Completion done = {});

}  // namespace KeyboardRide
