/*
 * Keeps two things for the chat screens: a photo browser reused from one showing to the next, and
 * the record of which voice message is playing. The browser and its navigation controller are
 * built on first use and read the photos list when reloaded, so the list has to be filled first.
 * For voice, the code here flips the models' flags and saves the played mark, while starting the
 * sound is left to the caller.
 */
#include "app/chat/MessageReadManager.hpp"

#include "app/chat/IMCDDeviceManager.hpp"
#include "app/foundation/QivPhotoBrowser.hpp"
#include "platform/net/Url.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/ui/ViewController.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

bool isVoice(const MessageModel& model) { return model.type == std::int64_t(im::ImBodyKind::Voice); }

bool isWebAddress(const std::string& text) {
    auto url = net::Url::parse(text);
    return url && (url->scheme == "http" || url->scheme == "https") && !url->host.empty();
}

}  // namespace

// The reset is registered once, on the first call. It assigns a new state over the same object, so
// references handed out earlier stay valid.
MessageReadManager& MessageReadManager::defaultManager() {
    static MessageReadManager manager;
    [[maybe_unused]] static const bool resets = (base::registerTestReset("MessageReadManager", [] {
                                                     manager = MessageReadManager();
                                                 }),
                                                 true);
    return manager;
}

std::shared_ptr<ui::Window> MessageReadManager::keyWindow() {
    // Looked up on the first call only, and held weakly so that the manager does not keep the
    // window alive.
    if (!keyWindowTaken_) {
        keyWindow_ = ui::Window::keyWindow();
        keyWindowTaken_ = true;
    }
    return keyWindow_.lock();
}

// The browser's delegate: the manager's photos, read whenever it reloads.
class MessageReadManager::PhotoSource : public ui::PhotoBrowserDelegate {
public:
    explicit PhotoSource(MessageReadManager& manager) : manager_(manager) {}
    std::size_t numberOfPhotosInPickerBrowser(ui::PhotoBrowser&) override { return manager_.photos.size(); }
    std::optional<ui::PhotoBrowser::Photo> photoBrowser_photoAtIndex(ui::PhotoBrowser&,
                                                                     std::size_t index) override {
        // The list is refilled for each showing, so an index can lie past its end: with two
        // photos, index 2 gives none.
        if (index >= manager_.photos.size()) return std::nullopt;
        return manager_.photos[index];
    }

private:
    MessageReadManager& manager_;
};

std::shared_ptr<ui::PhotoBrowser> MessageReadManager::photoBrowser() {
    if (!photoBrowser_) {
        photoSource_ = std::make_shared<PhotoSource>(*this);
        photoBrowser_ = std::make_shared<QivPhotoBrowser>();
        photoBrowser_->init();
        photoBrowser_->setDelegate(photoSource_);
        photoBrowser_->setDisplayActionButton(true);
        photoBrowser_->setDisplayNavArrows(true);
        photoBrowser_->setZoomPhotosToFill(true);
        photoBrowser_->setCurrentPhotoIndex(0);
    }
    return photoBrowser_;
}

std::shared_ptr<ui::NavigationController> MessageReadManager::photoNavigationController() {
    if (!photoNavigationController_) {
        photoNavigationController_ = std::make_shared<ui::NavigationController>();
        photoNavigationController_->initWithRootViewController(photoBrowser());
        // The browser draws its own bar.
        photoNavigationController_->setNavigationBarHidden(true);
        photoNavigationController_->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    }
    // Reloaded on every call, not just the first, because the kept browser would otherwise still
    // show the pictures of the last showing.
    photoBrowser()->reloadData();
    return photoNavigationController_;
}

void MessageReadManager::showBrowserWithImages(const std::vector<BrowserImage>& images) {
    photos.clear();
    // Null pictures and texts that are not web addresses are dropped, so positions can shift: a
    // picture, a null picture and a web address give two photos, the address at index 1.
    for (const auto& item : images) {
        if (const auto* image = std::get_if<std::shared_ptr<gfx::Image>>(&item)) {
            if (*image) photos.push_back({{}, *image});
        } else if (const auto& text = std::get<std::string>(item); isWebAddress(text)) {
            photos.push_back({text, nullptr});
        }
    }
    if (photos.empty()) return;
    auto window = keyWindow();
    std::shared_ptr<ui::ViewController> presenter = window ? window->rootViewController() : nullptr;
    // Over whatever the root already shows, so the browser never fails to open.
    while (presenter && presenter->presentedViewController()) presenter = presenter->presentedViewController();
    if (!presenter) return;
    auto navigation = photoNavigationController();
    // Opened again at the first picture of this call.
    photoBrowser()->setCurrentPhotoIndex(0);
    // Already on screen, the browser has taken the new pictures from the reload above. The
    // presenter found at the top of the chain may then be this very controller, which cannot
    // present itself.
    if (navigation->presentingViewController()) return;
    presenter->presentViewController(navigation, true);
}

// Returns true when the caller should start the sound. With A playing, a call for B lowers A's
// flag, raises B's, passes A and B to the completion and returns true. A second call for B stops
// the sound, passes B and null, and returns false. A null or non-voice model returns false without
// running the completion.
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
        // The previous model can be this same one, if its flag was lowered elsewhere while the
        // record stayed; without the second test the flag just raised would fall again.
        if (previous && previous != model) previous->isPlaying = false;
        if (!model->isPlayed) {
            model->isPlayed = true;
            auto& message = model->message;
            if (message && message->ext.is_object()) {
                auto played = message->ext.find("isPlayed");
                // The store is written only when the message does not already hold a true mark, as
                // another model of the same message may have set it.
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
    // Runs after the flags are final, so rows redrawn from it show the new state.
    if (completion) completion(previous, current);
    return start;
}

// Clears the record and the flag but leaves the sound device alone, unlike the stop in
// prepareMessageAudioModel. The model comes back only if it was marked as playing, so null means
// no row has changed.
std::shared_ptr<MessageModel> MessageReadManager::stopMessageAudioModel() {
    if (!audioMessageModel || !isVoice(*audioMessageModel)) return nullptr;
    auto model = std::move(audioMessageModel);
    audioMessageModel = nullptr;
    const bool wasPlaying = model->isPlaying;
    model->isPlaying = false;
    return wasPlaying ? model : nullptr;
}
