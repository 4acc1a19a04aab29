#pragma once
// A row of web pictures, each scaled to the strip's height with its own
// aspect ratio, side by side in the order of their addresses, optionally
// separated by thin spacers; it scrolls when wider than the strip and may sit
// centred when narrower. A tap on a picture reports its index.
//
//   auto strip = AutoHorizontalGalleryView::creatWithImageUrls(
//       urls, {0, 0, 320, 113}, 1, false, base::bind(self, [](PostCell& c, int index) { c.open(index); }));
//
// Pictures appear 1 point wide and take their width as each arrives, in any
// order; the row keeps the addresses' order.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/widgets/HorizontalAutoContentScrollView.hpp"
#include "app/widgets/HorizontalLayoutView.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

class AutoHorizontalGalleryView : public ui::View {
public:
    using ClickAtIndexBlock = base::Callback<void(int index)>;

    static std::shared_ptr<AutoHorizontalGalleryView> creatWithImageUrls(const std::vector<std::string>& urls,
                                                                          const gfx::Rect& frame, float margin,
                                                                          bool floatCenter,
                                                                          ClickAtIndexBlock clickAtIndexBlock);

    void initWithFrame(const gfx::Rect& frame) override;

    // Replaces the pictures with those of the addresses.
    void creatImagesWithUrls(const std::vector<std::string>& urls);
    // Centres the row when it is narrower than the strip and floatCenter is on; else puts it at x 0.
    void imageFloatCenter();
    void ImageClicked(ui::TapGestureRecognizer& recognizer);

    bool floatCenter() const { return floatCenter_; }
    void setFloatCenter(bool on) { floatCenter_ = on; }
    // A picture wider than the strip at the strip's height is shown whole
    // instead: as wide as the strip, centred in its height. Set before the
    // pictures are given.
    bool fitsWidth() const { return fitsWidth_; }
    void setFitsWidth(bool on) { fitsWidth_ = on; }
    float margin() const { return margin_; }
    void setMargin(float margin) { margin_ = margin; }
    int times() const { return times_; }
    void setClickAtIndexBlock(ClickAtIndexBlock block) { clickAtIndexBlock_ = std::move(block); }
    const std::shared_ptr<HorizontalAutoContentScrollView>& mainScrollVIew() const { return mainScrollVIew_; }
    const std::shared_ptr<HorizontalLayoutView>& mainLinerView() const { return mainLinerView_; }
    const std::vector<std::shared_ptr<ui::ImageView>>& imageViews() const { return imageViews_; }

private:
    void imageArrived(ui::ImageView& imageView, const gfx::Image& image);
    void relayout();

    bool floatCenter_ = false;
    bool fitsWidth_ = false;
    float margin_ = 0;
    int times_ = 0;
    ClickAtIndexBlock clickAtIndexBlock_;
    std::shared_ptr<HorizontalAutoContentScrollView> mainScrollVIew_;
    std::shared_ptr<HorizontalLayoutView> mainLinerView_;
    std::vector<std::shared_ptr<ui::ImageView>> imageViews_;
};
