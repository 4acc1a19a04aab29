#pragma once
// Short system sounds and the vibration. A sound plays through the audio
// output (AudioOutput.hpp) to its end, whoever still holds its id; there is
// no motor, so the vibration only shakes the log. Every play is written to
// that log (what, when on the main loop's clock), and completions run on the
// main loop afterwards. Main thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/base/Date.hpp"

namespace media {

using SystemSoundID = std::uint32_t;

inline constexpr SystemSoundID kSystemSoundID_Vibrate = 4095;
inline constexpr SystemSoundID kSystemSoundID_KeyClick = 1104;

// A sound for a short file of linear PCM (a CAF or wave file), read now;
// absent for a file that is missing or not such a sound. Ids of files start
// above the built-in ones.
std::optional<SystemSoundID> createSystemSoundID(const std::filesystem::path& file);
void disposeSystemSoundID(SystemSoundID id);
// Runs once after each later play of `id`, until removed.
void addSystemSoundCompletion(SystemSoundID id, base::Callback<void(SystemSoundID)> completion);
void removeSystemSoundCompletion(SystemSoundID id);
// Built-in ids (such as 1104, the key click) and the vibration always play;
// a created id plays until disposed of. Of the built-in ones the key click
// has a sound of its own; the others are only logged.
void playSystemSound(SystemSoundID id);

// The new-message reminder (a sound and the vibration) plays at most once in
// three seconds: allow() answers whether one may play now and, if so, notes
// the time. It counts on the main loop's steady clock, so setting the wall
// clock back cannot silence the reminders.
inline constexpr double kReminderInterval = 3.0;

// Answers whether a reminder last played at `lastPlayed` (none yet: always)
// may play now and, if so, sets `lastPlayed` to now.
bool reminderDue(std::optional<double>& lastPlayed, double minimumInterval = kReminderInterval);

class ReminderThrottle {
public:
    static constexpr double kMinimumInterval = kReminderInterval;

    explicit ReminderThrottle(double minimumInterval = kMinimumInterval) : interval_(minimumInterval) {}
    bool allow();
    // The last allowed play as a wall-clock moment (unset: never, which
    // counts as long ago). Setting one places it as far back from the steady
    // now as the moment lies before the wall-clock now.
    std::optional<base::Date> lastAllowedDate() const;
    void setLastAllowedDate(std::optional<base::Date> date);

private:
    double interval_;
    std::optional<double> last_;
};

struct PlayedSound {
    SystemSoundID id = 0;
    std::filesystem::path file;  // empty for built-in sounds and the vibration
    double time = 0;             // on the main run loop's clock
    bool isVibration() const { return id == kSystemSoundID_Vibrate; }
};

namespace testing {
// The most recent plays, oldest first (the log keeps the last 256).
std::vector<PlayedSound> playedSounds();
// Empties the log and forgets created ids and completions.
void resetSystemSounds();
}  // namespace testing

}  // namespace media
