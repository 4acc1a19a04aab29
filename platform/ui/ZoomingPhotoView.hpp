#pragma once
// One picture that zooms: it opens showing the whole picture (or, asked to
// fill, covering the view when that crops little of it), pinches between the
// whole picture and three times that, and a double tap zooms in on the place
// tapped or, once zoomed, back to the opening scale. A single tap is
// reported once it is clear that no second tap follows.
//
//   auto page = ui::makeView<ui::ZoomingPhotoView>(bounds);
//   page->setImage(picture);

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/base/Callback.hpp"
#include "platform/ui/ScrollView.hpp"

namespace gfx {
class Image;
}

namespace ui {

class ImageView;

class ZoomingPhotoView : public ScrollView, public ScrollViewDelegate {
public:
    // How far past the whole picture a pinch or a double tap goes.
    static constexpr double kZoomInFactor = 3;
    // Filling the view may crop at most this part of the picture's length.
    static constexpr double kMostCropToFill = 1.0 / 3;

    ZoomingPhotoView();
    ~ZoomingPhotoView() override;
    void initWithFrame(const gfx::Rect& frame) override;

    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    std::shared_ptr<gfx::Image> image() const;
    void setImage(const std::shared_ptr<gfx::Image>& image);
    // Through the image downloader, `placeholder` showing until the picture
    // comes; each is laid out as it shows.
    void setImageURL(std::string_view url, const std::shared_ptr<gfx::Image>& placeholder = nullptr);

    bool zoomsToFill() const { return zoomsToFill_; }
    void setZoomsToFill(bool on);
    // The scale the picture opens at, and goes back to on a double tap.
    double initialZoomScale() const { return initialZoomScale_; }

    void setSingleTapAction(base::Callback<void()> action) { singleTap_ = std::move(action); }
    // `point` in this view's coordinates.
    void handleDoubleTap(gfx::Point point);

    void layoutSubviews() override;
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override;
    void scrollViewDidZoom(ScrollView&) override;

protected:
    void tapEnded(const Touch& touch) override;

private:
    // Sizes the picture, works out the scales and opens it at the initial one.
    void displayImage();
    // A picture smaller than the view stands in its middle.
    void centreImage();

    std::shared_ptr<ImageView> imageView_;
    bool zoomsToFill_ = false;
    double initialZoomScale_ = 1;
    gfx::Size laidOutFor_;
    base::Callback<void()> singleTap_;
    std::uint64_t singleTapTask_ = 0;
};

}  // namespace ui
