#include "app/members/SeriesView.hpp"

#include "app/foundation/DVUtils.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

void SeriesView::initWithFrame_imageName(const gfx::Rect& frame, const std::string& imageName,
                                         const std::string& url, const std::string& series, HeightChange heightChange) {
    ui::Button::initWithFrame(frame);
    heightChange_ = std::move(heightChange);
    coverView = ui::makeView<ui::ImageView>({0, 0, frame.width(), frame.height()});
    coverView->setContentMode(ui::ContentMode::AspectFill);
    coverView->setClipsToBounds(true);
    coverView->setUserInteractionEnabled(false);
    addSubview(coverView);
    auto placeholder = gfx::Image::named(imageName);
    if (!url.empty()) {
        ui::setImageWithURL(coverView, url, placeholder,
                            base::bind(weakSelf<SeriesView>(),
                                       [](SeriesView& tile, const std::shared_ptr<gfx::Image>& image,
                                          const std::optional<base::Error>&, ui::ImageCacheType,
                                          const std::string&) { tile.coverLoaded(image); }));
    } else {
        coverView->setImage(placeholder);
    }
    markView = ui::makeView<ui::View>({0, frame.height() - kBandHeight, frame.width(), kBandHeight});
    markView->setBackgroundColor(gfx::Color(0.83, 0.84, 0.84));
    markView->setAlpha(0.4);
    markView->setUserInteractionEnabled(false);
    addSubview(markView);
    serieslabel = ui::makeView<ui::Label>({4, frame.height() - kBandHeight, frame.width(), kBandHeight});
    serieslabel->setBackgroundColor(gfx::Color::clear());
    serieslabel->setFont(DVUtils::getFontWithPX(20));
    serieslabel->setText(series);
    serieslabel->setUserInteractionEnabled(false);
    addSubview(serieslabel);
}

void SeriesView::coverLoaded(const std::shared_ptr<gfx::Image>& image) {
    const auto f = frame();
    const bool none = !image || image->size().width <= 0;
    const double height = none ? kNoPictureHeight : f.height() * image->size().height / image->size().width;
    setFrame({f.origin.x, f.origin.y, f.width(), height});
    coverView->setFrame({0, 0, f.width(), height});
    relayout();
    heightChange_(static_cast<float>(height));
}

void SeriesView::relayout() {
    const double y = frame().height() - kBandHeight;
    for (const auto& view : {markView, std::static_pointer_cast<ui::View>(serieslabel)}) {
        auto f = view->frame();
        view->setFrame({f.origin.x, y, f.width(), f.height()});
    }
}
