#pragma once
// Full-screen pictures, one zoomable page each: a swipe or the arrows turn
// the page, a pinch or a double tap zooms, the action button offers to save
// the picture to the album, and a single tap on the picture or the back
// button closes. Pictures given by address come through the image
// downloader (and its caches); pictures already in memory, such as those a
// member has just picked, show as they are. The goods detail, the feed and
// chat open it.
//
//   ui::PhotoBrowser::present(screen, ui::PhotoBrowser::photosWithURLs(goods.images), 0);
//
// A browser may also take its pictures from a delegate, read again on every
// reloadData.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/ui/Action.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"

namespace gfx {
class Image;
}

namespace ui {

class Button;
class Control;
class ImageView;
class Label;
class PhotoBrowser;
class ZoomingPhotoView;

// A picture by address, or in memory; with both, the one in memory (a
// thumbnail) shows until the address's comes.
struct PhotoBrowserPhoto {
    std::string url;
    std::shared_ptr<gfx::Image> image;
};

class PhotoBrowserDelegate {
public:
    virtual ~PhotoBrowserDelegate() = default;
    virtual std::size_t numberOfPhotosInPickerBrowser(PhotoBrowser&) = 0;
    // None for an index the delegate has no picture for: the page stays empty.
    virtual std::optional<PhotoBrowserPhoto> photoBrowser_photoAtIndex(PhotoBrowser&, std::size_t index) = 0;
    // Editing: the member deleted the picture at `index`; the browser then
    // reads the pictures again.
    virtual void photoBrowser_removePhotoAtIndex(PhotoBrowser&, std::size_t) {}
};

class PhotoBrowser : public ViewController, public ScrollViewDelegate {
public:
    using Photo = PhotoBrowserPhoto;
    enum class BarButton { Back, Delete };
    static constexpr double kBarHeight = 64;
    static constexpr double kToolbarHeight = 44;
    // The choices of the action button's sheet.
    static constexpr const char* kSaveTitle = "保存图片";
    static constexpr const char* kCancelTitle = "取消";

    static std::vector<Photo> photosWithURLs(const std::vector<std::string>& urls);

    // Presents the browser over `presenter` at page `startIndex` (kept within
    // the pictures). With no pictures, or no presenter, nothing opens and the
    // answer is null.
    // With `removed`, the browser edits: see deleteButton.
    static std::shared_ptr<PhotoBrowser> present(const std::shared_ptr<ViewController>& presenter,
                                                 std::vector<Photo> photos, std::size_t startIndex = 0,
                                                 base::Callback<void(std::size_t)> removed = {});
    // The same with a browser made by the caller (a kind with its own bar
    // buttons or saving), not yet initialised.
    // A browser whose delegate gives the pictures is initialised and set up
    // by its caller and presents itself with presentFromViewController.
    static std::shared_ptr<PhotoBrowser> present(const std::shared_ptr<ViewController>& presenter,
                                                 const std::shared_ptr<PhotoBrowser>& browser,
                                                 std::vector<Photo> photos, std::size_t startIndex = 0,
                                                 base::Callback<void(std::size_t)> removed = {});

    PhotoBrowser();
    ~PhotoBrowser() override;

    void viewDidLoad() override;

    // Reads the pictures and opens over `presenter`; false, with nothing
    // opened, when there is no presenter or no picture.
    bool presentFromViewController(const std::shared_ptr<ViewController>& presenter);

    // --- Pictures ---
    // Held weakly; with one, the pictures are the delegate's.
    void setDelegate(std::weak_ptr<PhotoBrowserDelegate> delegate) { delegate_ = std::move(delegate); }
    void setPhotos(std::vector<Photo> photos);
    // Reads the pictures again (from the delegate when there is one) and
    // rebuilds the pages, keeping the page shown within them.
    void reloadData();
    std::size_t photoCount() const { return photos_.size(); }
    std::size_t currentIndex() const { return current_; }
    void setCurrentPhotoIndex(std::size_t index);

    // --- Settings, read when the view is built ---
    bool displayActionButton() const { return displayActionButton_; }
    void setDisplayActionButton(bool on) { displayActionButton_ = on; }
    bool displayNavArrows() const { return displayNavArrows_; }
    void setDisplayNavArrows(bool on) { displayNavArrows_ = on; }
    // Shows the delete button.
    bool isEditing() const { return editing_; }
    void setEditing(bool on) { editing_ = on; }
    // Pictures whose shape is near the screen's open covering it.
    bool zoomPhotosToFill() const { return zoomPhotosToFill_; }
    void setZoomPhotosToFill(bool on) { zoomPhotosToFill_ = on; }

    // --- Views ---
    // The page of picture `index`, or null.
    std::shared_ptr<ZoomingPhotoView> pageAt(std::size_t index) const;
    // Its picture view, or null.
    std::shared_ptr<ImageView> imageViewAt(std::size_t index) const;
    // Editing: a delete button takes the picture shown out of the browser and
    // tells the delegate, or `removed`, its index; the browser closes once
    // none is left.
    const std::shared_ptr<Button>& deleteButton() const { return deleteButton_; }
    void removeCurrentPhoto();
    const std::shared_ptr<ScrollView>& pager() const { return pager_; }
    // "2/5" over the pictures; hidden for a single picture.
    const std::shared_ptr<Label>& pageLabel() const { return pageLabel_; }
    const std::shared_ptr<Button>& backButton() const { return backButton_; }
    // The bottom bar: previous and next arrows, and the action button.
    const std::shared_ptr<View>& toolbar() const { return toolbar_; }
    const std::shared_ptr<Button>& previousButton() const { return previousButton_; }
    const std::shared_ptr<Button>& nextButton() const { return nextButton_; }
    const std::shared_ptr<Button>& actionButton() const { return actionButton_; }

    void showPreviousPhoto();
    void showNextPhoto();
    // Offers to save the picture shown.
    void actionButtonPressed();
    void close();

    // ScrollViewDelegate: the page shown follows the pager once it settles.
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ScrollView& scrollView, bool decelerate) override;

protected:
    // The bar's buttons; the default shows the words "返回" and "删除".
    virtual std::shared_ptr<Button> makeBarButton(BarButton which, const gfx::Rect& frame,
                                                  Action<Control> action);
    // Saves the picture (null while it has not come) to the album. The photo
    // library lies above this layer, so the default saves nothing: a kind
    // that shows the action button saves here.
    virtual void savePhoto(const std::shared_ptr<gfx::Image>& image);

private:
    void readPhotos();
    void buildPages();
    void buildToolbar();
    void showPage(std::size_t index);
    void pageSettled();
    void updateControls();

    std::weak_ptr<PhotoBrowserDelegate> delegate_;
    std::vector<Photo> photos_;
    std::size_t current_ = 0;
    bool displayActionButton_ = false;
    bool displayNavArrows_ = false;
    bool editing_ = false;
    bool zoomPhotosToFill_ = false;
    std::shared_ptr<ScrollView> pager_;
    std::vector<std::shared_ptr<ZoomingPhotoView>> pages_;
    std::shared_ptr<Label> pageLabel_;
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<Button> deleteButton_;
    std::shared_ptr<View> toolbar_;
    std::shared_ptr<Button> previousButton_;
    std::shared_ptr<Button> nextButton_;
    std::shared_ptr<Button> actionButton_;
    base::Callback<void(std::size_t)> removed_;
};

}  // namespace ui
