#include "app/feed/SZAddImage.hpp"

#include "platform/ui/Screen.hpp"

namespace {

double gridScreenWidth() { return ui::Screen::mainScreen().bounds().width(); }

}  // namespace

gfx::Size SZAddImage::tileSize() {
    const double w = gridScreenWidth();
    return {w / 4 - 10, w / 4 - 2};
}

double SZAddImage::heightForTiles(std::size_t tiles) {
    const double rows = static_cast<double>((tiles + kColumns - 1) / static_cast<std::size_t>(kColumns));
    return rows * tileSize().height + kTopInset + rows * kGap;
}

void SZAddImage::initWithFrame(const gfx::Rect& frame) {
    View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::white());
}

const GridTilesPtr& SZAddImage::images() {
    if (!images_) images_ = std::make_shared<GridTiles>();
    return images_;
}

void SZAddImage::layoutSubviews() {
    auto own = frame();
    own.size = {gridScreenWidth(), heightForTiles(images()->size())};
    if (own != frame()) setFrame(own);
    setBackgroundColor(gfx::Color::fromWhite(0.5));
    setScrollViewSize();
}

void SZAddImage::callImagePicker() {
    if (auto d = delegate()) d->isAddImageFunc();
}
