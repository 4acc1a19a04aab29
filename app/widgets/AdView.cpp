#include "app/widgets/AdView.hpp"

#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"

namespace {

bool adViewIsWebAddress(const std::string& text) {
    return text.starts_with("http://") || text.starts_with("https://");
}

}  // namespace

void AdInfoView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    infoLabel_ = ui::makeView<ui::Label>({10, 0, frame.width() - 90, frame.height()});
    infoLabel_->setBackgroundColor(gfx::Color::clear());
    infoLabel_->setFont(gfx::Font::system(14));
    infoLabel_->setTextColor(gfx::Color::white());
    addSubview(infoLabel_);
}

void AdView::initWithFrame_hiddenTransparentview(const gfx::Rect& frame, bool hiddenTransparentview) {
    ui::View::initWithFrame(frame);
    hiddenTransparentview_ = hiddenTransparentview;

    scrollView_ = ui::makeView<LoopScrollView>(bounds());
    scrollView_->setBackgroundColor(gfx::Color::clear());
    scrollView_->setDelegate(std::weak_ptr<LoopScrollViewDelegate>(sharedSelf<AdView>()));
    scrollView_->setPageControlPostion(1);
    scrollView_->setPageControlCurrentColor(gfx::Color::fromRGB(100, 201, 208));
    scrollView_->setPageControlNormalColor(gfx::Color::white());
    scrollView_->setAutoPlay(true);
    addSubview(scrollView_);

    infoView_ = ui::makeView<AdInfoView>({0, frame.height() - 30, frame.width(), 30});
    infoView_->setBackgroundColor(gfx::Color::clear());
    infoView_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
    addSubview(infoView_);

    // The dots sit on the banner itself, above the caption bar.
    auto dots = scrollView_->pageControl();
    dots->removeFromSuperview();
    addSubview(dots);
    lowerPageControl();
}

void AdView::lowerPageControl() {
    auto dots = scrollView_->pageControl();
    auto f = dots->frame();
    f.origin.y += 5;
    dots->setFrame(f);
}

void AdView::clearCache() {
    infoTextStore_.clear();
    imageCount_ = 0;
    currentIndex_ = 0;
}

void AdView::reloadData() {
    clearCache();
    auto source = delegate();
    if (source) imageCount_ = source->numberOfImagesInAdView(*this);
    if (imageCount_ == 0) return;
    scrollView_->setCurrentIndex(currentIndex_);
    scrollView_->reloadData();
    lowerPageControl();
    infoView_->setText(infoTextAtIndex(0));
}

std::size_t AdView::numberOfPageInLoopScrollView(LoopScrollView&) {
    return imageCount_;
}

std::shared_ptr<ui::View> AdView::viewForLoopScrollView(LoopScrollView&, std::size_t index) {
    return pictureViewAtIndex(index);
}

void AdView::loopScrollView_clickedAtIndex(LoopScrollView&, std::size_t index) {
    if (auto source = delegate()) source->adView_clickedAtIndex(*this, index);
}

void AdView::loopScrollView_didScrollToIndex(LoopScrollView&, std::size_t index) {
    currentIndex_ = index;
    infoView_->setText(infoTextAtIndex(index));
}

std::shared_ptr<ui::View> AdView::pictureViewAtIndex(std::size_t index) {
    AdViewDelegate::Item item;
    auto source = delegate();
    if (source && imageCount_ > 0) item = source->imageForAdViewe_atIndex(*this, index % imageCount_);

    const auto size = scrollView_->frame().size;
    auto picture = ui::makeView<ui::ImageView>({0, 0, size.width, size.height});
    picture->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
    picture->setContentMode(gfx::ContentMode::ScaleToFill);
    picture->setClipsToBounds(true);
    if (auto* text = std::get_if<std::string>(&item)) {
        if (adViewIsWebAddress(*text)) {
            ui::setImageWithURL(picture, *text, defaultImage_);
        } else {
            picture->setImage(gfx::Image::named(*text));
        }
    } else if (auto* image = std::get_if<std::shared_ptr<gfx::Image>>(&item)) {
        picture->setImage(*image);
    } else {
        picture->setImage(defaultImage_);
    }
    if (!hiddenTransparentview_) {
        auto veil = ui::makeView(picture->frame());
        veil->setBackgroundColor(gfx::Color::white().withAlpha(0.7));
        veil->setTag(kVeilTag);
        picture->addSubview(veil);
    }
    return picture;
}

std::string AdView::infoTextAtIndex(std::size_t index) {
    if (imageCount_ == 0) return "";
    const std::size_t page = index % imageCount_;
    if (auto it = infoTextStore_.find(page); it != infoTextStore_.end()) return it->second;
    auto source = delegate();
    auto text = source ? source->adView_infoTextForIndex(*this, page) : std::nullopt;
    if (!text) {
        infoView_->setHidden(true);
        return "";
    }
    infoView_->setHidden(false);
    infoTextStore_[page] = *text;
    return *text;
}
