#pragma once
// Shows an image by the view's content mode, or cycles through a list of
// images on the run loop's clock.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/Image.hpp"
#include "platform/ui/View.hpp"

namespace ui {

class ImageView : public View {
public:
    ImageView();

    // A view the size of the image, at the origin.
    void initWithImage(const std::shared_ptr<gfx::Image>& image);

    const std::shared_ptr<gfx::Image>& image() const { return image_; }
    void setImage(const std::shared_ptr<gfx::Image>& image);
    // A picture decoded for a smaller size than the view may come to draw it
    // at (a web picture decoded for where it was first shown): once the view
    // draws it larger than its pixels allow, `sharper` is called on a later
    // pass with where it is drawn now, to bring a sharper one. Asked once for
    // each larger size; setting another image forgets it.
    using SharperPicture = std::function<void(const gfx::DrawnSize& drawn)>;
    void setImage(const std::shared_ptr<gfx::Image>& image, SharperPicture sharper);
    const std::shared_ptr<gfx::Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(const std::shared_ptr<gfx::Image>& image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    const std::vector<std::shared_ptr<gfx::Image>>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<std::shared_ptr<gfx::Image>> images);
    // 0 means one thirtieth of a second per image.
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    // 0 repeats for ever.
    int animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(int count) { animationRepeatCount_ = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;

    // What shows now: the current animation frame, else the (highlighted) image.
    std::shared_ptr<gfx::Image> displayedImage() const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

private:
    double cycleDuration() const;

    std::shared_ptr<gfx::Image> image_;
    SharperPicture sharper_;
    // The largest share of the image's own pixels a sharper one was asked for.
    mutable double askedFraction_ = 0;
    std::shared_ptr<gfx::Image> highlightedImage_;
    std::vector<std::shared_ptr<gfx::Image>> animationImages_;
    double animationDuration_ = 0;
    int animationRepeatCount_ = 0;
    std::optional<double> animationStart_;  // on the run loop's clock
    bool highlighted_ = false;
};

}  // namespace ui
