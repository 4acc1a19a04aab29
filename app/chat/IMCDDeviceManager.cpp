#include "app/chat/IMCDDeviceManager.hpp"

#include "platform/base/Bundle.hpp"
#include "platform/media/SystemSound.hpp"

namespace {

// The system's own received-message sound.
constexpr media::SystemSoundID kMessageReceivedSound = 1003;

}  // namespace

IMCDDeviceManager& IMCDDeviceManager::sharedInstance() {
    static IMCDDeviceManager manager;
    return manager;
}

void IMCDDeviceManager::playNewMessageSound() {
    auto file = base::Bundle::main().pathForResource("in.caf");
    auto id = file ? media::createSystemSoundID(*file) : std::nullopt;
    if (id) {
        // Disposed of once it has played.
        media::addSystemSoundCompletion(*id, [](media::SystemSoundID played) {
            media::removeSystemSoundCompletion(played);
            media::disposeSystemSoundID(played);
        });
    }
    media::playSystemSound(id.value_or(kMessageReceivedSound));
}

void IMCDDeviceManager::playVibration() { media::playSystemSound(media::kSystemSoundID_Vibrate); }
