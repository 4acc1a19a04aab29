#include "app/chat/MessageReadManager.hpp"

#include "app/chat/IMCDDeviceManager.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/ui/ViewController.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

bool isVoice(const MessageModel& model) { return model.type == std::int64_t(im::ImBodyKind::Voice); }

}  // namespace

MessageReadManager& MessageReadManager::defaultManager() {
    static MessageReadManager manager;
    [[maybe_unused]] static const bool resets = (base::registerTestReset("MessageReadManager", [] {
                                                     manager = MessageReadManager();
                                                 }),
                                                 true);
    return manager;
}

std::shared_ptr<ui::Window> MessageReadManager::keyWindow() {
    if (!keyWindowTaken_) {
        keyWindow_ = ui::Window::keyWindow();
        keyWindowTaken_ = true;
    }
    return keyWindow_.lock();
}

void MessageReadManager::showBrowserWithImages(const std::vector<std::shared_ptr<gfx::Image>>& images) {
    photos.clear();
    for (const auto& image : images) {
        if (image) photos.push_back({{}, image});
    }
    if (photos.empty()) return;
    auto window = keyWindow();
    std::shared_ptr<ui::ViewController> presenter = window ? window->rootViewController() : nullptr;
    // Over whatever the root already shows, so the browser never fails to open.
    while (presenter && presenter->presentedViewController()) presenter = presenter->presentedViewController();
    photoBrowser = ui::PhotoBrowser::present(presenter, photos, 0);
}

bool MessageReadManager::prepareMessageAudioModel(const std::shared_ptr<MessageModel>& model,
                                                  const UpdateViewCompletion& completion) {
    if (!model || !isVoice(*model)) return false;
    auto previous = audioMessageModel;
    audioMessageModel = model;
    std::shared_ptr<MessageModel> current;
    bool start = false;
    if (model->isPlaying) {
        model->isPlaying = false;
        audioMessageModel = nullptr;
        IMCDDeviceManager::sharedInstance().stopPlaying();
    } else {
        model->isPlaying = true;
        if (previous && previous != model) previous->isPlaying = false;
        if (!model->isPlayed) {
            model->isPlayed = true;
            auto& message = model->message;
            if (message && message->ext.is_object()) {
                auto played = message->ext.find("isPlayed");
                if (played == message->ext.end() || !played->is_boolean() || !played->get<bool>()) {
                    base::Value ext = message->ext;
                    ext["isPlayed"] = true;
                    message->ext = std::move(ext);
                    im::ImClient::shared().chatManager().updateMessageExtToDB(*message);
                }
            }
        }
        current = model;
        start = true;
    }
    if (completion) completion(previous, current);
    return start;
}

std::shared_ptr<MessageModel> MessageReadManager::stopMessageAudioModel() {
    if (!audioMessageModel || !isVoice(*audioMessageModel)) return nullptr;
    auto model = std::move(audioMessageModel);
    audioMessageModel = nullptr;
    const bool wasPlaying = model->isPlaying;
    model->isPlaying = false;
    return wasPlaying ? model : nullptr;
}
