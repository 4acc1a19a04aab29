/*
 * Shows one picture in a scroll view that is its own delegate, with the image view kept at the
 * picture's natural size and scaled by zooming. displayImage starts afresh: it works out the
 * scales, opens at the initial one and centres, whenever the picture, the fill setting or the
 * view's size changes. centreImage only moves the picture, after a zoom or a layout pass at the
 * same size, so the zoom survives. Taps end in tapEnded, which delays a single tap until a second
 * one can no longer cancel it.
 */
#include "platform/ui/ZoomingPhotoView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace ui {

ZoomingPhotoView::ZoomingPhotoView() = default;

ZoomingPhotoView::~ZoomingPhotoView() = default;

void ZoomingPhotoView::initWithFrame(const gfx::Rect& frame) {
    ScrollView::initWithFrame(frame);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    imageView_ = makeView<ImageView>(gfx::Rect{});
    // displayImage gives the frame the picture's own proportions, so filling it does not distort.
    imageView_->setContentMode(gfx::ContentMode::ScaleToFill);
    addSubview(imageView_);
    setDelegate(std::static_pointer_cast<ZoomingPhotoView>(sharedView()));
}

std::shared_ptr<gfx::Image> ZoomingPhotoView::image() const { return imageView_->image(); }

void ZoomingPhotoView::setImage(const std::shared_ptr<gfx::Image>& image) {
    imageView_->setImage(image);
    displayImage();
}

void ZoomingPhotoView::setImageURL(std::string_view url, const std::shared_ptr<gfx::Image>& placeholder) {
    // Weak, so that a download still running does not keep the page alive.
    std::weak_ptr<ZoomingPhotoView> self = std::static_pointer_cast<ZoomingPhotoView>(sharedView());
    setImageWithURL(imageView_, url, placeholder,
                    [self](const std::shared_ptr<gfx::Image>&, const std::optional<base::Error>&,
                           ImageCacheType, const std::string&) {
                        if (auto page = self.lock()) page->displayImage();
                    });
    displayImage();
}

void ZoomingPhotoView::setZoomsToFill(bool on) {
    // Laying out again would throw away the current zoom, so an unchanged setting stops here.
    if (zoomsToFill_ == on) return;
    zoomsToFill_ = on;
    displayImage();
}

void ZoomingPhotoView::displayImage() {
    // Recorded before the early return too, so layoutSubviews does not start over until the size
    // really changes.
    laidOutFor_ = bounds().size;
    auto picture = imageView_->image();
    // The previous zoom lives in the transform; it is cleared first so that the frame set below is
    // the unscaled size.
    imageView_->setTransform(gfx::AffineTransform::identity());
    const gfx::Size view = bounds().size;
    // With no picture, or a zero side on either, the divisions below have no meaning; the scale is
    // pinned to 1 instead.
    if (!picture || picture->size().width <= 0 || picture->size().height <= 0 || view.width <= 0 ||
        view.height <= 0) {
        imageView_->setFrame({0, 0, view.width, view.height});
        setMinimumZoomScale(1);
        setMaximumZoomScale(1);
        setZoomScale(1);
        setContentSize(view);
        setContentOffset({0, 0});
        return;
    }
    const gfx::Size size = picture->size();
    imageView_->setFrame({0, 0, size.width, size.height});
    const double fit = std::min(view.width / size.width, view.height / size.height);
    const double fill = std::max(view.width / size.width, view.height / size.height);
    // A 600 by 900 picture in a 300 by 600 view has fit 0.5 and fill 0.667; filling crops a
    // quarter, within the third allowed, so it opens at 0.667. One of 1200 by 600 has fit 0.25 and
    // fill 1, would lose three quarters, and opens at 0.25.
    initialZoomScale_ = zoomsToFill_ && 1 - fit / fill <= kMostCropToFill ? fill : fit;
    // At the present constants three times fit is the larger; the opening scale could win only if
    // kMostCropToFill went above two thirds.
    setMaximumZoomScale(std::max(fit * kZoomInFactor, initialZoomScale_));
    setMinimumZoomScale(fit);
    setZoomScale(initialZoomScale_);
    // A filled page shows the middle of the picture.
    const gfx::Size content = contentSize();
    // Content 400 wide in a view 300 wide starts at 50; a side that does not overflow starts at 0.
    setContentOffset(
        {std::max(0.0, (content.width - view.width) / 2), std::max(0.0, (content.height - view.height) / 2)});
    centreImage();
}

void ZoomingPhotoView::centreImage() {
    // Moved by its centre: the picture is scaled by its transform, which a
    // new frame would undo.
    const gfx::Size view = bounds().size;
    const gfx::Rect frame = imageView_->frame();
    // A frame 200 wide in a view 300 wide gets x 50 and so centre 150. A side as long as the view
    // or longer starts at 0, leaving the rest to scrolling.
    const double x = frame.width() < view.width ? std::floor((view.width - frame.width()) / 2) : 0;
    const double y = frame.height() < view.height ? std::floor((view.height - frame.height()) / 2) : 0;
    const gfx::Point centre{x + frame.width() / 2, y + frame.height() / 2};
    if (centre != imageView_->center()) imageView_->setCenter(centre);
}

void ZoomingPhotoView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (bounds().size != laidOutFor_) {
        displayImage();
    } else {
        centreImage();
    }
}

std::shared_ptr<View> ZoomingPhotoView::viewForZoomingInScrollView(ScrollView&) { return imageView_; }

void ZoomingPhotoView::scrollViewDidZoom(ScrollView&) { centreImage(); }

void ZoomingPhotoView::handleDoubleTap(gfx::Point point) {
    if (!image()) return;
    // The small margin keeps rounding from passing as a zoom. A picture pinched below its opening
    // scale also goes on to zoom in.
    if (zoomScale() > initialZoomScale_ + 1e-9) {
        setZoomScale(initialZoomScale_, true);
        const gfx::Size content = contentSize();
        const gfx::Size view = bounds().size;
        setContentOffset({std::max(0.0, (content.width - view.width) / 2),
                          std::max(0.0, (content.height - view.height) / 2)});
        return;
    }
    // The tapped point of the picture, in its own (unscaled) coordinates.
    const gfx::Rect frame = imageView_->frame();
    const double scale = zoomScale();
    // With the frame's left edge at 50 and scale 0.5, a tap at x 100 is 100 into the picture.
    const gfx::Point onPicture{(point.x - frame.minX()) / scale, (point.y - frame.minY()) / scale};
    const double target = maximumZoomScale();
    const gfx::Size view = bounds().size;
    // The part of the picture that fills the view at the largest scale, centred on the tap: 300 by
    // 600 at 1.5 gives 200 by 400.
    const double w = view.width / target;
    const double h = view.height / target;
    zoomToRect({onPicture.x - w / 2, onPicture.y - h / 2, w, h}, true);
}

void ZoomingPhotoView::tapEnded(const Touch& touch) {
    auto& loop = base::RunLoop::main();
    if (singleTapTask_ != 0) {
        loop.cancel(singleTapTask_);
        singleTapTask_ = 0;
    }
    // Each further quick tap counts here as well, so a third one acts as another double tap.
    if (touch.tapCount >= 2) {
        handleDoubleTap(touch.locationInView(this));
        return;
    }
    singleTapTask_ = loop.postAfter(
        TapGestureRecognizer::kMaximumTapInterval,
        [this] {
            // Zero means no task is waiting; without this the next tap would try to cancel one
            // that has already run.
            singleTapTask_ = 0;
            if (singleTap_) singleTap_();
        },
        weak_from_this());
}

}  // namespace ui
