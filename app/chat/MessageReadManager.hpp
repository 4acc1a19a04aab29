#pragma once
// Opens what a bubble cannot hold: pictures full screen in the photo browser,
// and voices, one at a time. The voice that plays is marked in its model (so
// only one bubble animates), and a voice played once is marked played in its
// model and for good in its message's extension.

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/chat/MessageModel.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/PhotoBrowser.hpp"
#include "platform/ui/Window.hpp"

class MessageReadManager {
public:
    // A picture on the phone, or the web address of one ("http://…" or
    // "https://…"); any other text is no picture.
    using BrowserImage = std::variant<std::shared_ptr<gfx::Image>, std::string>;
    // Told the model started before and the model playing now, either possibly none.
    using UpdateViewCompletion =
        std::function<void(const std::shared_ptr<MessageModel>& previous, const std::shared_ptr<MessageModel>& current)>;

    static MessageReadManager& defaultManager();

    // The key window at the first use, kept from then on.
    std::shared_ptr<ui::Window> keyWindow();
    // What the browser shows, set by every showBrowserWithImages.
    std::vector<ui::PhotoBrowser::Photo> photos;
    // Made at the first use, with this manager's photos, the action button,
    // the page arrows and pictures zoomed to fill the screen.
    std::shared_ptr<ui::PhotoBrowser> photoBrowser();
    // The browser in its own navigation controller (cross-dissolving in),
    // its photos read again at every use.
    std::shared_ptr<ui::NavigationController> photoNavigationController();
    // The voice started last, until it stops.
    std::shared_ptr<MessageModel> audioMessageModel;

    // Pictures, one page each; entries that are no picture are skipped. With
    // no picture at all nothing opens, rather than the pictures of a previous call.
    void showBrowserWithImages(const std::vector<BrowserImage>& images);
    // True when the caller is to start playing the model's voice; false for a
    // second tap on the voice that plays (which stops it) and for anything but a voice.
    bool prepareMessageAudioModel(const std::shared_ptr<MessageModel>& model, const UpdateViewCompletion& completion);
    // At the end of playback: the model that was playing, or none.
    std::shared_ptr<MessageModel> stopMessageAudioModel();

private:
    class PhotoSource;

    std::shared_ptr<PhotoSource> photoSource_;
    std::shared_ptr<ui::PhotoBrowser> photoBrowser_;
    std::shared_ptr<ui::NavigationController> photoNavigationController_;
    std::weak_ptr<ui::Window> keyWindow_;
    bool keyWindowTaken_ = false;
};
