#pragma once
// Full-screen pictures, one page each: a swipe turns the page, a tap on the
// picture or the back button closes. Pictures given by address come through
// the image downloader (and its caches); pictures already in memory, such as
// those a member has just picked, show as they are. The goods detail, the
// feed and chat open it.
//
//   ui::PhotoBrowser::present(screen, ui::PhotoBrowser::photosWithURLs(goods.images), 0);

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"

namespace gfx {
class Image;
}

namespace ui {

class Button;
class ImageView;
class Label;

class PhotoBrowser : public ViewController, public ScrollViewDelegate {
  public:
    struct Photo {
        std::string url;                    // loaded when there is no image
        std::shared_ptr<gfx::Image> image;  // shown as it is
    };
    static std::vector<Photo> photosWithURLs(const std::vector<std::string>& urls);

    // Presents the browser over `presenter` at page `startIndex` (kept within
    // the pictures). With no pictures, or no presenter, nothing opens and the
    // answer is null.
    // With `removed`, the browser edits: see setRemoveHandler.
    static std::shared_ptr<PhotoBrowser> present(const std::shared_ptr<ViewController>& presenter,
                                                 std::vector<Photo> photos, std::size_t startIndex = 0,
                                                 base::Callback<void(std::size_t)> removed = {});

    PhotoBrowser();
    ~PhotoBrowser() override;

    void viewDidLoad() override;

    std::size_t photoCount() const { return photos_.size(); }
    std::size_t currentIndex() const { return current_; }
    // The page of picture `index`, or null.
    std::shared_ptr<ImageView> imageViewAt(std::size_t index) const;
    // Editing: a "删除" button takes the picture shown out of the browser and
    // tells `removed` its index; the browser closes once none is left.
    const std::shared_ptr<Button>& deleteButton() const { return deleteButton_; }
    void removeCurrentPhoto();
    const std::shared_ptr<ScrollView>& pager() const { return pager_; }
    // "2/5" over the pictures; hidden for a single picture.
    const std::shared_ptr<Label>& pageLabel() const { return pageLabel_; }
    const std::shared_ptr<Button>& backButton() const { return backButton_; }

    void close();

    // ScrollViewDelegate: the page shown follows the pager once it settles.
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ScrollView& scrollView, bool decelerate) override;

  private:
    void buildPages();
    void showPage(std::size_t index);
    void pageSettled();

    std::vector<Photo> photos_;
    std::size_t current_ = 0;
    std::shared_ptr<ScrollView> pager_;
    std::vector<std::shared_ptr<ImageView>> pages_;
    std::shared_ptr<Label> pageLabel_;
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<Button> deleteButton_;
    base::Callback<void(std::size_t)> removed_;
};

}  // namespace ui
