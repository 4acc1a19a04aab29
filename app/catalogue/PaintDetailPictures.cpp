#include "app/catalogue/PaintDetailPictures.hpp"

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
    for (const auto& view : headerImageViews_) view->removeFromSuperview();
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
        headerImageViews_.push_back(picture);
        headerImageArr_.push_back(nullptr);
        ui::setImageWithURL(
            picture, detailPictureAddress(goods.images[i]), gfx::Image::named("liquanBg"),
            base::bind(self, [i, width](PaintDetailPictures& s, const std::shared_ptr<gfx::Image>& image,
                                        const std::optional<base::Error>&, ui::ImageCacheType,
                                        const std::string&) { s.pictureArrived(i, image, width); }));
    }
}

void PaintDetailPictures::pictureArrived(std::size_t index, const std::shared_ptr<gfx::Image>& image,
                                         double width) {
    if (index >= headerImageViews_.size()) return;
    const auto& view = headerImageViews_[index];
    const double pictureWidth = width - 2 * kDetailPictureInset;
    // A picture that did not come (or came without a size) leaves the column
    // rather than standing there as an empty box.
    if (!image || image->size().width <= 0 || image->size().height <= 0) {
        view->setHidden(true);
        return;
    }
    headerImageArr_[index] = image;
    view->setFrame(
        {kDetailPictureInset, 0, pictureWidth, pictureWidth * image->size().height / image->size().width});
    arrived_();
}

void PaintDetailPictures::stack(double width) {
    lastImgH_ = 0;
    for (const auto& view : arrivedViews()) {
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

std::vector<std::shared_ptr<ui::ImageView>> PaintDetailPictures::arrivedViews() const {
    std::vector<std::shared_ptr<ui::ImageView>> views;
    for (std::size_t i = 0; i < headerImageViews_.size(); ++i) {
        if (headerImageArr_[i]) views.push_back(headerImageViews_[i]);
    }
    return views;
}
