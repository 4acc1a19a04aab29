/*
 * Builds a tile from top to bottom: its height comes from the picture's size, the picture takes
 * what the text strip leaves, and the goods' lines share the strip equally. A touch hands the
 * whole tile to the delegate, which can read the picture's data, the goods and the tag from it.
 */
#include "app/widgets/SelfImageVIew.hpp"

#include <algorithm>
#include <string>

#include "app/model/GoodsModel.hpp"
#include "platform/base/Format.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"

namespace {

double halfScreen() { return ui::Screen::mainScreen().bounds().size.width / 2; }

// Gives four texts for every type, blank ones included, so the lines keep the same height and
// place whatever the kind of goods.
std::vector<std::string> tileLines(const GoodsModel& goods, int type) {
    const std::string name = "名称:" + goods.goods_name;
    const std::string author = "作者:" + goods.member_nick;
    const std::string price = "¥" + goods.goods_price.yuanText();
    switch (type) {
        case 1:
            return {name, author, base::format("尺寸:%.2f,%.2f", goods.goods_image_width, goods.goods_image_height),
                    price};
        case 2: return {name, author, "时长:" + goods.goods_video_time, "下载次数"};
        case 3: return {name, author, "创作时间:", price};
        default: return {name, author, "", ""};
    }
}

}  // namespace

double SelfImageVIew::heightFor(const ImageInfo& info) {
    const double w = halfScreen() - 4;
    // Keeps a zero width out of the division below. Such a picture gets a tile of 100 + 4 + 90 =
    // 194 points.
    if (info.width <= 0 || info.height <= 0) return kNoSizeImageHeight + 4 + kTextHeight;
    return w * info.height / info.width + 4;
}

void SelfImageVIew::initWithImageInfo(const std::shared_ptr<ImageInfo>& info, double y, int withA,
                                      const GoodsModelPtr& goods, int type) {
    data = info;
    goodsModel = goods;
    const double width = halfScreen();
    const double height = info ? heightFor(*info) : kNoSizeImageHeight + 4 + kTextHeight;
    initWithFrame({0, y, width, height});
    setTag(withA);
    setUserInteractionEnabled(true);

    const double w = width - 4;
    // The 194 points of a tile without a picture size leave 100 here. A very flat picture can make
    // the tile lower than the 94 points taken off, and the height then stops at 0.
    const double imageHeight = std::max(0.0, height - 4 - kTextHeight);
    imageView_ = ui::makeView<ui::ImageView>({2, 2, w, imageHeight});
    addSubview(imageView_);
    if (info && !info->thumbURL.empty()) ui::setImageWithURL(imageView_, info->thumbURL, nullptr);

    // Without goods the tile keeps its height but has no labels, and lines() stays empty.
    if (!goods) return;
    const auto texts = tileLines(*goods, type);
    // Four lines in 90 points get 22.5 each, the first starting 90 above the tile's lower edge.
    const double lineHeight = kTextHeight / static_cast<double>(texts.size());
    double top = height - kTextHeight;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto line = ui::makeView<ui::Label>({2, top, w, lineHeight});
        line->setText(texts[i]);
        line->setFont(gfx::Font::system(i == 0 ? 13 : 9));
        if (i > 0) line->setTextColor(gfx::Color::fromWhite(2.0 / 3.0));
        addSubview(line);
        lines_.push_back(line);
        top += lineHeight;
    }
}

void SelfImageVIew::touchesBegan(const ui::Touch&) {
    if (auto receiver = delegate.lock()) receiver->clickImage(*this);
}
