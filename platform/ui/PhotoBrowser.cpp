#include "platform/ui/PhotoBrowser.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace ui {

namespace {

constexpr double kBrowserBarHeight = 64;

}  // namespace

std::vector<PhotoBrowser::Photo> PhotoBrowser::photosWithURLs(const std::vector<std::string>& urls) {
    std::vector<Photo> photos;
    photos.reserve(urls.size());
    for (const auto& url : urls) photos.push_back({url, nullptr});
    return photos;
}

std::shared_ptr<PhotoBrowser> PhotoBrowser::present(const std::shared_ptr<ViewController>& presenter,
                                                    std::vector<Photo> photos, std::size_t startIndex,
                                                    base::Callback<void(std::size_t)> removed) {
    if (!presenter || photos.empty()) return nullptr;
    auto browser = std::make_shared<PhotoBrowser>();
    browser->init();
    browser->removed_ = std::move(removed);
    browser->current_ = std::min(startIndex, photos.size() - 1);
    browser->photos_ = std::move(photos);
    browser->setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
    presenter->presentViewController(browser, true);
    return browser;
}

PhotoBrowser::PhotoBrowser() = default;
PhotoBrowser::~PhotoBrowser() = default;

void PhotoBrowser::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::black());
    const auto bounds = root->bounds();

    pager_ = makeView<ScrollView>(bounds);
    pager_->setPagingEnabled(true);
    pager_->setShowsHorizontalScrollIndicator(false);
    pager_->setShowsVerticalScrollIndicator(false);
    pager_->setBackgroundColor(gfx::Color::black());
    pager_->setDelegate(weakSelf<ScrollViewDelegate>());
    root->addSubview(pager_);
    buildPages();

    auto self = weakSelf<PhotoBrowser>();
    pageLabel_ = makeView<Label>({0, 28, bounds.width(), 24});
    pageLabel_->setTextColor(gfx::Color::white());
    pageLabel_->setFont(gfx::Font::system(16));
    pageLabel_->setTextAlignment(gfx::TextAlignment::Center);
    pageLabel_->setHidden(photos_.size() < 2);
    root->addSubview(pageLabel_);

    backButton_ = Button::buttonWithType(ButtonType::Custom);
    backButton_->setFrame({0, 20, 60, kBrowserBarHeight - 20});
    backButton_->setTitle("返回", ControlState::Normal);
    backButton_->setTitleColor(gfx::Color::white(), ControlState::Normal);
    backButton_->addAction(base::bind(self, &PhotoBrowser::close), ControlEvents::TouchUpInside);
    root->addSubview(backButton_);

    if (removed_) {
        deleteButton_ = Button::buttonWithType(ButtonType::Custom);
        deleteButton_->setFrame({bounds.width() - 60, 20, 60, kBrowserBarHeight - 20});
        deleteButton_->setTitle("删除", ControlState::Normal);
        deleteButton_->setTitleColor(gfx::Color::white(), ControlState::Normal);
        deleteButton_->addAction(base::bind(self, &PhotoBrowser::removeCurrentPhoto), ControlEvents::TouchUpInside);
        root->addSubview(deleteButton_);
    }

    showPage(current_);
}

void PhotoBrowser::buildPages() {
    for (const auto& page : pages_) page->removeFromSuperview();
    pages_.clear();
    const auto bounds = view()->bounds();
    pager_->setContentSize({bounds.width() * static_cast<double>(photos_.size()), bounds.height()});
    auto self = weakSelf<PhotoBrowser>();
    for (std::size_t i = 0; i < photos_.size(); ++i) {
        auto page = makeView<ImageView>(
            {bounds.width() * static_cast<double>(i), 0, bounds.width(), bounds.height()});
        page->setContentMode(gfx::ContentMode::AspectFit);
        page->setClipsToBounds(true);
        page->setUserInteractionEnabled(true);
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->addAction(base::bind(self, &PhotoBrowser::close));
        page->addGestureRecognizer(tap);
        if (photos_[i].image) {
            page->setImage(photos_[i].image);
        } else {
            setImageWithURL(page, photos_[i].url);
        }
        pager_->addSubview(page);
        pages_.push_back(page);
    }
}

void PhotoBrowser::removeCurrentPhoto() {
    if (current_ >= photos_.size()) return;
    const std::size_t removed = current_;
    photos_.erase(photos_.begin() + static_cast<std::ptrdiff_t>(removed));
    if (removed_) removed_(removed);
    if (photos_.empty()) {
        close();
        return;
    }
    buildPages();
    pageLabel_->setHidden(photos_.size() < 2);
    showPage(std::min(removed, photos_.size() - 1));
}

std::shared_ptr<ImageView> PhotoBrowser::imageViewAt(std::size_t index) const {
    return index < pages_.size() ? pages_[index] : nullptr;
}

void PhotoBrowser::showPage(std::size_t index) {
    current_ = index;
    pager_->setContentOffset({pager_->bounds().width() * static_cast<double>(index), 0});
    pageLabel_->setText(std::to_string(index + 1) + "/" + std::to_string(photos_.size()));
}

void PhotoBrowser::pageSettled() {
    const double width = pager_->bounds().width();
    if (width <= 0 || photos_.empty()) return;
    const double page = std::round(pager_->contentOffset().x / width);
    current_ = static_cast<std::size_t>(std::clamp(page, 0.0, static_cast<double>(photos_.size() - 1)));
    pageLabel_->setText(std::to_string(current_ + 1) + "/" + std::to_string(photos_.size()));
}

void PhotoBrowser::scrollViewDidEndDecelerating(ScrollView&) { pageSettled(); }

void PhotoBrowser::scrollViewDidEndDragging(ScrollView&, bool decelerate) {
    if (!decelerate) pageSettled();
}

void PhotoBrowser::close() {
    if (presentingViewController()) dismissViewControllerAnimated(true);
}

}  // namespace ui
