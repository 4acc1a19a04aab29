#include "app/catalogue/PaintDetailPictures.hpp"

#include <algorithm>
#include <string>

#include "app/model/GoodsModel.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace {

constexpr double kDetailPictureInset = 18;
constexpr double kDetailPictureGap = 10;

std::string detailPictureAddress(const base::Value& entry) {
    return entry.is_string() ? entry.get<std::string>() : std::string();
}

}  // namespace

PaintDetailPictures::PaintDetailPictures(base::Callback<void()> arrived, base::Callback<void()> tapped)
    : arrived_(std::move(arrived)), tapped_(std::move(tapped)) {}

void PaintDetailPictures::load(const GoodsModel& goods, double width) {
    if (!column_) {
        column_ = std::make_shared<ui::ScrollView>();
        column_->initWithFrame({0, kTop, width, 1});
        column_->setBackgroundColor(gfx::Color::fromRGB(249, 249, 249));
    }
    // A record loaded again starts a column of its own pictures.
    for (const auto& view : waiting_) view->removeFromSuperview();
    for (const auto& view : headerImageViews_) view->removeFromSuperview();
    waiting_.clear();
    headerImageViews_.clear();
    headerImageArr_.clear();
    column_->setFrame({0, kTop, width, 1});
    auto self = weak_from_this();
    for (std::size_t i = 0; i < goods.images.size(); ++i) {
        auto picture = std::make_shared<ui::ImageView>();
        picture->initWithFrame({static_cast<double>(i), 0, width, 0});
        picture->setImage(gfx::Image::named("test"));
        picture->setUserInteractionEnabled(true);
        picture->setTag(kFirstImageTag + static_cast<int>(i));
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        tap->addAction(base::bind(self, [](PaintDetailPictures& s) { s.tapped_(); }));
        picture->addGestureRecognizer(tap);
        column_->addSubview(picture);
        waiting_.push_back(picture);
        std::weak_ptr<ui::ImageView> weakPicture = picture;
        ui::setImageWithURL(
            picture, detailPictureAddress(goods.images[i]), gfx::Image::named("liquanBg"),
            base::bind(self, [weakPicture, width](PaintDetailPictures& s, const std::shared_ptr<gfx::Image>& image,
                                                  const std::optional<base::Error>&, ui::ImageCacheType,
                                                  const std::string&) {
                if (auto view = weakPicture.lock()) s.pictureArrived(view, image, width);
            }));
    }
}

void PaintDetailPictures::pictureArrived(const std::shared_ptr<ui::ImageView>& view,
                                         const std::shared_ptr<gfx::Image>& image, double width) {
    // Only a view of the record shown, and only once.
    auto waiting = std::find(waiting_.begin(), waiting_.end(), view);
    if (waiting == waiting_.end()) return;
    waiting_.erase(waiting);
    // A picture that did not come (or came without a size) leaves the column
    // rather than standing there as an empty box.
    if (!image || image->size().width <= 0 || image->size().height <= 0) {
        view->setHidden(true);
        return;
    }
    const double pictureWidth = width - 2 * kDetailPictureInset;
    headerImageViews_.push_back(view);
    headerImageArr_.push_back(image);
    view->setFrame(
        {kDetailPictureInset, 0, pictureWidth, pictureWidth * image->size().height / image->size().width});
    arrived_();
}

void PaintDetailPictures::stack(double width) {
    lastImgH_ = 0;
    for (const auto& view : headerImageViews_) {
        auto frame = view->frame();
        view->setFrame({kDetailPictureInset, lastImgH_, width - 2 * kDetailPictureInset, frame.size.height});
        lastImgH_ += frame.size.height + kDetailPictureGap;
    }
    column_->setFrame({0, kTop, width, lastImgH_});
    column_->setContentSize({width, lastImgH_});
}

double PaintDetailPictures::bottom() const {
    if (!column_) return kTop;
    return column_->frame().maxY();
}
