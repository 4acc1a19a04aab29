#include "platform/media/SystemSound.hpp"

#include <cmath>
#include <deque>
#include <map>
#include <numbers>

#include "platform/base/Log.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/media/AudioOutput.hpp"
#include "platform/media/Caf.hpp"
#include "platform/media/Wav.hpp"
#include "platform/media/detail/Shared.hpp"

namespace media {
namespace {

constexpr std::size_t kLogLength = 256;
constexpr SystemSoundID kFirstCreatedId = 100000;  // above every built-in id

struct CreatedSound {
    std::filesystem::path file;
    std::shared_ptr<const PcmSound> sound;
};

struct Sounds {
    std::map<SystemSoundID, CreatedSound> created;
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

std::shared_ptr<const PcmSound> readSound(const std::filesystem::path& file) {
    if (auto caf = readCafSound(file)) return std::make_shared<const PcmSound>(std::move(*caf));
    WavInfo info;
    auto wave = readWavSamples(file, &info);
    if (!wave || wave->empty() || info.duration() > kCafLongestSound) return nullptr;
    return std::make_shared<const PcmSound>(PcmSound{info.format.sampleRate, 1, std::move(*wave)});
}

// The key click: a tick of a few milliseconds that dies away at once.
std::shared_ptr<const PcmSound> keyClick() {
    static const auto click = [] {
        constexpr int kRate = 44100;
        auto sound = std::make_shared<PcmSound>(PcmSound{kRate, 1, std::vector<std::int16_t>(kRate * 3 / 100)});
        for (std::size_t i = 0; i < sound->samples.size(); ++i) {
            const double t = double(i) / kRate;
            const double level = 0.4 * std::exp(-t / 0.004) * std::sin(2 * std::numbers::pi * 1800 * t);
            sound->samples[i] = static_cast<std::int16_t>(std::lround(level * 32767));
        }
        return std::shared_ptr<const PcmSound>(std::move(sound));
    }();
    return click;
}

}  // namespace

std::optional<SystemSoundID> createSystemSoundID(const std::filesystem::path& file) {
    auto sound = readSound(file);
    if (!sound) return std::nullopt;
    auto& s = sounds();
    SystemSoundID id = s.nextId++;
    s.created[id] = CreatedSound{file, std::move(sound)};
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
    std::shared_ptr<const PcmSound> sound;
    if (id >= kFirstCreatedId) {
        auto it = s.created.find(id);
        if (it == s.created.end()) return;  // disposed of, or never made
        played.file = it->second.file;
        sound = it->second.sound;
    } else if (id == kSystemSoundID_KeyClick) {
        sound = keyClick();
    }
    // Heard to its end even when the id is disposed of at once, as the
    // reminders do.
    if (sound) AudioOutput::letFinish(AudioOutput::play(std::move(sound)));
    // Told in the program's log too, where no sound card or motor gives it
    // away; the key click, which sounds on every tap, only when debugging.
    if (played.isVibration()) {
        base::logInfo("system sound: vibration (no motor here)");
    } else if (!played.file.empty()) {
        base::logInfo("system sound: " + played.file.filename().string());
    } else {
        base::logDebug("system sound: " + std::to_string(id));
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
