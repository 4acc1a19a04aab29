#include "app/widgets/AutoHorizontalGalleryView.hpp"

#include <algorithm>
#include <cmath>

#include "app/foundation/UIView+Additions.hpp"
#include "platform/ui/ImageDownloader.hpp"

std::shared_ptr<AutoHorizontalGalleryView> AutoHorizontalGalleryView::creatWithImageUrls(
    const std::vector<std::string>& urls, const gfx::Rect& frame, float margin, bool floatCenter,
    ClickAtIndexBlock clickAtIndexBlock) {
    auto strip = ui::makeView<AutoHorizontalGalleryView>(frame);
    strip->margin_ = margin;
    strip->floatCenter_ = floatCenter;
    strip->creatImagesWithUrls(urls);
    strip->clickAtIndexBlock_ = std::move(clickAtIndexBlock);
    return strip;
}

void AutoHorizontalGalleryView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    mainScrollVIew_ = ui::makeView<HorizontalAutoContentScrollView>(bounds());
    mainLinerView_ = ui::makeView<HorizontalLayoutView>(bounds());
    mainLinerView_->setTag(kLayoutParticipantTag);
    mainScrollVIew_->addSubview(mainLinerView_);
    addSubview(mainScrollVIew_);
}

void AutoHorizontalGalleryView::creatImagesWithUrls(const std::vector<std::string>& urls) {
    removeAllSubviews(*mainLinerView_);
    imageViews_.clear();
    const double height = frame().height();
    auto self = sharedSelf<AutoHorizontalGalleryView>();
    for (const auto& url : urls) {
        auto imageView = ui::makeView<ui::ImageView>({double(times_), 0, 1, height});
        imageView->setTag(kLayoutParticipantTag);
        std::weak_ptr<ui::ImageView> weakImageView = imageView;
        ui::setImageWithURL(
            imageView, url, nullptr,
            base::bind(self, [weakImageView](AutoHorizontalGalleryView& strip, const std::shared_ptr<gfx::Image>& image,
                                             const auto&, auto, const auto&) {
                auto view = weakImageView.lock();
                if (view && image) strip.imageArrived(*view, *image);
            }));
        imageView->setUserInteractionEnabled(true);
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        tap->addTarget(self, &AutoHorizontalGalleryView::ImageClicked);
        imageView->addGestureRecognizer(tap);
        mainLinerView_->addSubview(imageView);
        relayout();
        // Each element starts right of the one before it, so that the row, which
        // orders by x, keeps the addresses' order whatever the margin.
        if (margin_ > 0) {
            auto spacer = ui::makeView({imageView->frame().maxX() + 1, 0, margin_, height});
            spacer->setTag(kLayoutParticipantTag);
            times_ = static_cast<int>(spacer->frame().maxX());
            mainLinerView_->addSubview(spacer);
        } else {
            times_ = static_cast<int>(imageView->frame().maxX());
        }
        imageViews_.push_back(imageView);
    }
}

void AutoHorizontalGalleryView::imageArrived(ui::ImageView& imageView, const gfx::Image& image) {
    auto size = image.size();
    if (size.height <= 0) return;
    float width = static_cast<float>(frame().height()) * static_cast<float>(size.width) / static_cast<float>(size.height);
    if (fitsWidth_ && width > frame().width()) {
        width = static_cast<float>(frame().width());
        imageView.setContentMode(ui::ContentMode::AspectFit);
    }
    auto f = imageView.frame();
    f.size.width = width;
    imageView.setFrame(f);
    relayout();
}

void AutoHorizontalGalleryView::relayout() {
    mainLinerView_->layoutSubviews();
    imageFloatCenter();
}

void AutoHorizontalGalleryView::imageFloatCenter() {
    auto row = mainLinerView_->frame();
    double scrollerWidth = mainScrollVIew_->frame().width();
    if (row.width() < scrollerWidth && floatCenter_) {
        row.origin.x = static_cast<float>((scrollerWidth - row.width()) * 0.5);
    } else {
        row.origin.x = 0;
    }
    mainLinerView_->setFrame(row);
}

void AutoHorizontalGalleryView::ImageClicked(ui::TapGestureRecognizer& recognizer) {
    auto view = recognizer.view();
    auto it = std::find(imageViews_.begin(), imageViews_.end(), view);
    if (it != imageViews_.end()) clickAtIndexBlock_(static_cast<int>(it - imageViews_.begin()));
}
