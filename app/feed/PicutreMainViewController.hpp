#pragma once
// A list of chosen photos: the camera's shots, album picks, pictures or
// their addresses. "选择照片" adds more through the multi-shot camera, a row
// opens them in an editing photo browser, and "返回发布页面" hands an image
// view of each to whoever set the return handler. A touch beside the list
// fades the page to a plain red view.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/media/CameraController.hpp"
#include "platform/media/PhotoLibrary.hpp"
#include "platform/ui/PhotoBrowser.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {
class ImageView;
}  // namespace ui

class PicutreMainViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::PhotoBrowserDelegate {
public:
    using Item = std::variant<media::Asset, std::shared_ptr<gfx::Image>, std::string>;
    using ImageViews = std::vector<std::shared_ptr<ui::ImageView>>;
    // Gets nothing when the list is empty.
    using ReturnHandler = base::Callback<void(const std::optional<ImageViews>&)>;
    static constexpr const char* kCellIdentifier = "cell";
    static constexpr const char* kPlaceholder = "wallpaper_placeholder";

    void startgetReturnImageData(ReturnHandler handler) { dataImage = std::move(handler); }

    void viewDidLoad() override;

    void selectPhotos();
    // Opens the camera (currentSelctFun 0) or the album (1); what comes back
    // is added and handed over at once.
    void loadSelectFunc();
    void pickerViewControllerDoneAsstes(const std::vector<media::PickedPhoto>& picked);
    void returnPuslishInfoView();
    // The browser's pictures are the list's items, each with the picture its
    // row shows while the full one comes.
    std::size_t numberOfPhotosInPickerBrowser(ui::PhotoBrowser& browser) override;
    std::optional<ui::PhotoBrowser::Photo> photoBrowser_photoAtIndex(ui::PhotoBrowser& browser,
                                                                     std::size_t index) override;
    // The browser's deletion; an index past the list changes nothing.
    void photoBrowser_removePhotoAtIndex(ui::PhotoBrowser& browser, std::size_t index) override;
    void photoBrowser_removePhotoAtIndex(std::size_t index);

    // Built the first time it is read.
    std::shared_ptr<ui::TableView> tableView();

    int tableView_numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // A touch on the page itself, outside the list: the page fades to a new red view.
    void touchesBegan(const ui::Touch& touch) override;

    std::vector<Item> assets;
    ReturnHandler dataImage;
    int currentSelctFun = 0;
    std::shared_ptr<media::CameraController> cameraVc;
    std::weak_ptr<ui::PhotoBrowser> pickerBrowser;
    std::map<std::string, std::string> params;

private:
    std::shared_ptr<media::CameraController> prepareCamera(bool handOver);
    void append(const std::vector<media::PickedPhoto>& picked);
    std::shared_ptr<gfx::Image> shownImage(std::size_t row) const;

    std::weak_ptr<ui::TableView> tableView_;
};
