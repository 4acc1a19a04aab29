/*
 * Answers a web page's file input with a picture or movie from the photo library. The chooser set
 * on WebView finds the screen that shows the page, picks the media types from the accept list and
 * presents an image picker there. A PagePicking object acts as the picker's delegate, turns the
 * choice into a named file with a MIME type and passes it to the page's callback. Cancelling, or a
 * choice that cannot be read, passes on no file, so the page still gets its answer.
 */
#include "platform/media/WebPageFiles.hpp"

#include <memory>
#include <optional>
#include <string>

#include "platform/base/Files.hpp"
#include "platform/base/Log.hpp"
#include "platform/media/ImagePickerController.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/WebView.hpp"

namespace media {

namespace {

// A picked picture is sent as a JPEG of this quality, as the album keeps them.
constexpr double kPictureQuality = 0.9;

// The case of the extension is ignored, so "CLIP.MP4" gives video/mp4; any other extension counts
// as QuickTime.
std::string movieType(const std::filesystem::path& movie) {
    std::string extension = movie.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".mp4" ? "video/mp4" : "video/quicktime";
}

// Alive from the picker's opening until it closes; holds itself so, as the
// picker holds its delegate weakly.
class PagePicking final : public ImagePickerControllerDelegate {
public:
    explicit PagePicking(std::function<void(std::optional<ui::WebView::File>)> done) : done_(std::move(done)) {}

    void hold(std::shared_ptr<PagePicking> self) { self_ = std::move(self); }

    void imagePickerController_didFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                             const PickedMediaInfo& info) override {
        std::optional<ui::WebView::File> file;
        if (info.mediaType == kMediaTypeMovie) {
            if (auto bytes = base::Files::read(info.mediaURL)) {
                file = ui::WebView::File{info.mediaURL.filename().string(), movieType(info.mediaURL), std::move(*bytes)};
            }
        } else if (info.originalImage) {
            if (auto bytes = info.originalImage->jpegData(kPictureQuality)) {
                file = ui::WebView::File{"image.jpg", "image/jpeg", std::move(*bytes)};
            }
        }
        // The failure is only logged here; end() still closes the picker and answers the page with
        // nothing.
        if (!file) base::logWarning("web page file: the picked media could not be read");
        end(picker, std::move(file));
    }

    void imagePickerControllerDidCancel(ImagePickerController& picker) override { end(picker, std::nullopt); }

private:
    void end(ImagePickerController& picker, std::optional<ui::WebView::File> file) {
        // Moving self_ out ends the object's hold on itself, while the local copy keeps it alive
        // until done_ has returned. Clearing self_ directly could destroy the object in the middle
        // of this method.
        auto keep = std::move(self_);
        picker.dismissViewControllerAnimated(true);
        if (done_) done_(std::move(file));
    }

    std::function<void(std::optional<ui::WebView::File>)> done_;
    std::shared_ptr<PagePicking> self_;
};

// Climbs the responder chain from the view to the nearest view controller; null when the chain has
// none, as for a view that is on no screen.
std::shared_ptr<ui::ViewController> screenShowing(ui::View& view) {
    for (auto responder = view.nextResponder(); responder; responder = responder->nextResponder()) {
        if (auto controller = std::dynamic_pointer_cast<ui::ViewController>(responder)) return controller;
    }
    return nullptr;
}

}  // namespace

void offerPickersToWebPages() {
    ui::WebView::setFileChooser([](ui::WebView& webView, const std::string& accept,
                                   std::function<void(std::optional<ui::WebView::File>)> done) {
        auto screen = screenShowing(webView);
        if (!screen) {
            if (done) done(std::nullopt);
            return;
        }
        bool pictures = accept.find("image") != std::string::npos;
        bool movies = accept.find("video") != std::string::npos;
        std::vector<std::string> types;
        if (pictures || !movies) types.push_back(kMediaTypeImage);
        if (movies || !pictures) types.push_back(kMediaTypeMovie);
        auto picker = std::make_shared<ImagePickerController>();
        picker->init();
        picker->setSourceType(ImagePickerSourceType::PhotoLibrary);
        picker->setMediaTypes(std::move(types));
        auto picking = std::make_shared<PagePicking>(std::move(done));
        // Must come before this lambda returns: the local pointer goes away then, and the picker
        // would be left without a delegate.
        picking->hold(picking);
        picker->setDelegate(picking);
        screen->presentViewController(picker, true);
    });
}

}  // namespace media
