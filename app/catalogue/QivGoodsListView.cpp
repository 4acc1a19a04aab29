/*
 * Shows a home page section: a header above a strip of goods pictures that scrolls sideways.
 * loadlCellData rebuilds the strip for a new list and starts the downloads; each picture that
 * arrives has the whole strip laid out again and gets a button over it. Buttons carry their place
 * in goodsList_ in their tag, so pictureViews_ and goodsList_ have to stay in the same order. Taps
 * leave through the two callbacks, which the owner may leave unset.
 */
#include "app/catalogue/QivGoodsListView.hpp"

#include "app/foundation/UIView+Additions.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/Screen.hpp"

void QivGoodsListView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::white());
    const double w = frame.width();
    headerView_ = QivHomeSectionHeader::headerWithTitle(style_.title, iconName_, style_.headerHeight);
    // sharedSelf needs the section to be owned by a shared_ptr already when this runs.
    headerView_->headerBtn()->addTarget(sharedSelf<QivGoodsListView>(), &QivGoodsListView::onClickHeader,
                                        ui::ControlEvents::TouchUpInside);
    addSubview(headerView_);
    contentView_ = ui::makeView({0, style_.stripTop, w, kStripHeight});
    addSubview(contentView_);
    layoutHeader();
}

void QivGoodsListView::layoutHeader() {
    // Takes the width of the screen, not of the section's frame, and is run again at each load to
    // follow a changed width.
    const double w = ui::Screen::mainScreen().bounds().width();
    contentView_->setFrame({0, style_.stripTop, w, kStripHeight});
    headerView_->layoutAcross(w, style_.titleGap);
}

void QivGoodsListView::loadlCellData(const GoodsModelList& goods) {
    layoutHeader();
    // Sized from contentView_, hence after layoutHeader. A new scroll view for each load also
    // starts the strip at its left end again.
    scrollView_ = ui::makeView<ui::ScrollView>({{0, 0}, contentView_->frame().size});
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    removeAllSubviews(*contentView_);
    contentView_->addSubview(scrollView_);
    pictureViews_.clear();

    if (goods.empty()) return;
    goodsList_ = goods;
    auto self = sharedSelf<QivGoodsListView>();
    // Each picture is as tall as the strip and as wide as its shape makes it:
    // the height, known now, is what it is decoded for.
    const double height = scrollView_->frame().height();
    for (std::size_t i = 0; i < goodsList_.size(); ++i) {
        auto picture = ui::makeView<ui::ImageView>({0, 0, 0, height});
        scrollView_->addSubview(picture);
        pictureViews_.push_back(picture);
        // Held weakly, so the callback does not keep alive a picture that a later load has thrown
        // out.
        std::weak_ptr<ui::ImageView> weakPicture = picture;
        const int index = static_cast<int>(i);
        ui::setImageWithURL(picture, goodsList_[i]->goods_image_url, nullptr,
                            base::bind(self, [weakPicture, index](QivGoodsListView& section, const auto&,
                                                                  const auto&, auto, const auto&) {
                                if (auto view = weakPicture.lock()) section.pictureArrived(*view, index);
                            }));
    }
}

void QivGoodsListView::pictureArrived(const ui::ImageView& imageView, int index) {
    // Pictures come in any order: the strip is laid out again from the left at
    // each arrival, a picture still missing keeping only its 1-point gap.
    const float h = static_cast<float>(scrollView_->frame().height());
    float x = 0;
    for (std::size_t k = 0; k < pictureViews_.size(); ++k) {
        const auto& view = pictureViews_[k];
        // In a strip 100 high, with pictures of 200x100 and 50x100 around one still missing, the
        // third stands at 202: 200 wide, a gap, nothing, a gap. Once the middle one comes as
        // 100x100 it takes 201 and the third moves to 302.
        if (k > 0) x += static_cast<float>(pictureViews_[k - 1]->frame().width()) + 1;
        auto image = view->image();
        // Also keeps a picture without height out of the division below.
        if (!image || image->size().height <= 0) continue;
        const float width = h * static_cast<float>(image->size().width) / static_cast<float>(image->size().height);
        view->setFrame({x, 0, width, h});
        // Ends at the right edge of the last picture that has arrived; the height of 0 leaves
        // nothing to scroll vertically.
        scrollView_->setContentSize({x + width, 0});
    }
    for (const auto& view : pictureViews_) {
        // Matching against the present views means that a picture from an earlier load gets no
        // button. The layout above comes first because the button takes its size from the
        // picture's bounds.
        if (view.get() != &imageView) continue;
        view->setUserInteractionEnabled(true);
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame(view->bounds());
        button->setTag(kGoodsButtonTag + index);
        button->addTarget(sharedSelf<QivGoodsListView>(), &QivGoodsListView::onClickGoods,
                          ui::ControlEvents::TouchUpInside);
        view->addSubview(button);
    }
}

void QivGoodsListView::onClickHeader() {
    if (!goodsList_.empty() && onClickHeaderCallBack) onClickHeaderCallBack(goodsList_);
}

void QivGoodsListView::onClickGoods(ui::Button& button) {
    const int index = button.tag() - kGoodsButtonTag;
    // Guards against a tag that does not fit the list now held, which may be shorter than the one
    // the button was made for.
    if (index < 0 || index >= static_cast<int>(goodsList_.size())) return;
    goodsModel_ = goodsList_[static_cast<std::size_t>(index)];
    if (goodsModel_ && onClickModelCallBack) onClickModelCallBack(goodsModel_, goodsModel_->gc_id_1);
}
