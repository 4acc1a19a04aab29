/*
 * Chooses one image to show and draws it across the view's bounds. displayedImage makes the
 * choice, and both sizing and drawing go through it, so they agree on what shows. An animation
 * keeps no current frame: the frame is worked out from the time since animationStart_ whenever
 * someone asks. After drawing the plain image, drawRect may also post a request for a sharper one,
 * with askedFraction_ remembering how much was already asked for.
 */
#include "platform/ui/ImageView.hpp"

#include <cmath>

#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"

namespace ui {

ImageView::ImageView() { setUserInteractionEnabled(false); }

void ImageView::initWithImage(const std::shared_ptr<gfx::Image>& image) {
    initWithFrame(image ? gfx::Rect{{}, image->size()} : gfx::Rect{});
    setImage(image);
}

void ImageView::setImage(const std::shared_ptr<gfx::Image>& image) { setImage(image, nullptr); }

void ImageView::setImage(const std::shared_ptr<gfx::Image>& image, SharperPicture sharper) {
    // Compared before image_ is overwritten. Setting the same image again keeps the fraction, so
    // sizes already asked for are not asked for again.
    if (image != image_) askedFraction_ = 0;
    image_ = image;
    sharper_ = std::move(sharper);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(const std::shared_ptr<gfx::Image>& image) {
    highlightedImage_ = image;
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<std::shared_ptr<gfx::Image>> images) {
    animationImages_ = std::move(images);
    if (animationImages_.empty()) animationStart_.reset();
    setNeedsDisplay();
}

double ImageView::cycleDuration() const {
    // With no duration set, 15 images take 15 / 30 = 0.5 seconds a cycle.
    return animationDuration_ > 0 ? animationDuration_ : static_cast<double>(animationImages_.size()) / 30.0;
}

void ImageView::startAnimating() {
    if (animationImages_.empty()) return;
    animationStart_ = base::RunLoop::main().now();
    setNeedsDisplay();
}

void ImageView::stopAnimating() {
    animationStart_.reset();
    setNeedsDisplay();
}

bool ImageView::isAnimating() const {
    if (!animationStart_ || animationImages_.empty()) return false;
    if (animationRepeatCount_ <= 0) return true;
    double elapsed = base::RunLoop::main().now() - *animationStart_;
    // The start time stays set after the last repeat; the end shows only here. Three repeats of a
    // 0.5 second cycle count as animating until 1.5 seconds have passed.
    return elapsed < cycleDuration() * animationRepeatCount_;
}

std::shared_ptr<gfx::Image> ImageView::displayedImage() const {
    if (isAnimating()) {
        double elapsed = base::RunLoop::main().now() - *animationStart_;
        double cycle = cycleDuration();
        double phase = cycle > 0 ? std::fmod(elapsed, cycle) / cycle : 0;
        auto count = animationImages_.size();
        // With 4 images, a 2 second cycle and 2.5 seconds elapsed, the phase is 0.25 and the index
        // 1. The min keeps rounding from stepping past the last image; count is at least 1, as
        // isAnimating rejects an empty list.
        auto index = std::min(count - 1, static_cast<std::size_t>(phase * static_cast<double>(count)));
        return animationImages_[index];
    }
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

gfx::Size ImageView::sizeThatFits(gfx::Size) const {
    auto shown = displayedImage();
    return shown ? shown->size() : gfx::Size{};
}

void ImageView::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    auto shown = displayedImage();
    if (!shown) return;
    canvas.drawImage(*shown, bounds(), contentMode());
    // The callback belongs to image_, so a highlighted image or an animation frame never triggers
    // it, nor does an image whose source is no wider than what is already decoded.
    if (!sharper_ || shown != image_ || shown->sourcePixelWidth() <= shown->pixelWidth()) return;
    const gfx::DrawnSize drawn{canvas.pixelSize(bounds().size), contentMode()};
    if (shown->isSharpAt(drawn)) return;
    const double fraction = drawn.fractionOf({double(shown->sourcePixelWidth()), double(shown->sourcePixelHeight())});
    // After asking at 0.5, a draw at 0.4 asks nothing and one at 0.8 asks again. Recorded before
    // posting, so redraws in the meantime do not repeat the request.
    if (fraction <= askedFraction_) return;
    askedFraction_ = fraction;
    // Not from inside the drawing: the answer changes the view.
    base::RunLoop::main().post([sharper = sharper_, drawn] { sharper(drawn); }, sharedSelf<ImageView>());
}

}  // namespace ui
