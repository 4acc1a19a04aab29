#include "platform/media/SystemSound.hpp"

#include <deque>
#include <map>
#include <system_error>

#include "platform/base/RunLoop.hpp"
#include "platform/media/detail/Shared.hpp"

namespace media {
namespace {

constexpr std::size_t kLogLength = 256;
constexpr SystemSoundID kFirstCreatedId = 100000;  // above every built-in id

struct Sounds {
    std::map<SystemSoundID, std::filesystem::path> created;
    std::map<SystemSoundID, base::Callback<void(SystemSoundID)>> completions;
    std::deque<PlayedSound> log;
    SystemSoundID nextId = kFirstCreatedId;

    void reset() {
        created.clear();
        completions.clear();
        log.clear();
        nextId = kFirstCreatedId;
    }
};

Sounds& sounds() {
    static Sounds s;
    return detail::withTestReset(s, "media::SystemSound");
}

}  // namespace

std::optional<SystemSoundID> createSystemSoundID(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    auto& s = sounds();
    SystemSoundID id = s.nextId++;
    s.created[id] = file;
    return id;
}

void disposeSystemSoundID(SystemSoundID id) {
    auto& s = sounds();
    s.created.erase(id);
    s.completions.erase(id);
}

void addSystemSoundCompletion(SystemSoundID id, base::Callback<void(SystemSoundID)> completion) {
    sounds().completions[id] = std::move(completion);
}

void removeSystemSoundCompletion(SystemSoundID id) { sounds().completions.erase(id); }

void playSystemSound(SystemSoundID id) {
    auto& s = sounds();
    PlayedSound played{id, {}, base::RunLoop::main().now()};
    if (id >= kFirstCreatedId) {
        auto it = s.created.find(id);
        if (it == s.created.end()) return;  // disposed of, or never made
        played.file = it->second;
    }
    s.log.push_back(played);
    if (s.log.size() > kLogLength) s.log.pop_front();
    if (auto it = s.completions.find(id); it != s.completions.end()) {
        base::RunLoop::main().post([completion = it->second, id] { completion(id); });
    }
}

bool reminderDue(std::optional<double>& lastPlayed, double minimumInterval) {
    double now = base::RunLoop::main().now();
    if (lastPlayed && now - *lastPlayed < minimumInterval) return false;
    lastPlayed = now;
    return true;
}

bool ReminderThrottle::allow() { return reminderDue(last_, interval_); }

std::optional<base::Date> ReminderThrottle::lastAllowedDate() const {
    if (!last_) return std::nullopt;
    return base::Date::now().adding(*last_ - base::RunLoop::main().now());
}

void ReminderThrottle::setLastAllowedDate(std::optional<base::Date> date) {
    last_.reset();
    if (date) last_ = base::RunLoop::main().now() - base::Date::now().timeIntervalSince(*date);
}

namespace testing {

std::vector<PlayedSound> playedSounds() {
    const auto& log = sounds().log;
    return {log.begin(), log.end()};
}

void resetSystemSounds() { sounds().reset(); }

}  // namespace testing

}  // namespace media
