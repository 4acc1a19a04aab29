/*
 * Runs view changes with the timing read from a keyboard notification; without keyboard details
 * the duration is zero and only the begin-from-current-state option remains.
 */
#include "app/widgets/KeyboardRide.hpp"

#include "platform/ui/Keyboard.hpp"

namespace KeyboardRide {

void along(const base::Notification& note, const std::function<void()>& moves, ui::View::Completion done) {
    const auto info = ui::KeyboardInfo::fromNotification(note);
    ui::View::animate(info ? info->animationDuration : 0, 0,
                      ui::AnimationOption::BeginFromCurrentState | (info ? info->animationOptions() : 0), moves,
                      std::move(done));
}

}  // namespace KeyboardRide
