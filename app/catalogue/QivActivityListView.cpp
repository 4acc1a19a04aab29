/*
 * Stacks a header over a banner carousel and feeds the carousel from one stored list. A load fits
 * the frames to the screen, stores the list and then builds or refreshes the carousel, which asks
 * back through the delegate methods for its count and images. Taps on a banner or the header leave
 * through the two callbacks. initWithFrame must run before a load, which uses the header and
 * content views unchecked.
 */
#include "app/catalogue/QivActivityListView.hpp"

#include "app/foundation/UIView+Additions.hpp"
#include "platform/ui/Screen.hpp"

void QivActivityListView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::white());
    const double w = frame.width();
    headerView_ = QivHomeSectionHeader::headerWithTitle("展览活动", "home_icon_activity", kHeaderHeight);
    headerView_->headerBtn()->addTarget(sharedSelf<QivActivityListView>(), &QivActivityListView::onClickActivityHeader,
                                        ui::ControlEvents::TouchUpInside);
    addSubview(headerView_);
    contentView_ = ui::makeView({0, kHeaderHeight, w, heightForCellWithData(w)});
    addSubview(contentView_);
    layoutHeader();
}

// Takes the width from the screen, not from the frame given at init; 375 wide gives a content
// height of about 375 * 0.652 = 244.5.
void QivActivityListView::layoutHeader() {
    const double w = ui::Screen::mainScreen().bounds().width();
    contentView_->setFrame({0, kHeaderHeight, w, heightForCellWithData(w)});
    headerView_->layoutAcross(w, 8);
}

void QivActivityListView::loadlCellData(const ActivityModelList& activities) {
    layoutHeader();
    // Stored before the carousel reloads, because the delegate methods answer from activityList_.
    if (!activities.empty()) activityList_ = activities;
    reloadAdViewWithHeight(static_cast<float>(contentView_->frame().height()));
}

void QivActivityListView::reloadAdViewWithHeight(float height) {
    // Until a first non-empty list arrives no carousel is built and the content view stays bare.
    if (activityList_.empty()) return;
    const double w = ui::Screen::mainScreen().bounds().width();
    if (!tableHeadPanel_) tableHeadPanel_ = ui::makeView();
    if (!adView_) {
        adView_ = std::make_shared<AdView>();
        adView_->initWithFrame_hiddenTransparentview({0, 0, w, contentView_->frame().height()}, true);
        adView_->setDelegate(std::weak_ptr<AdViewDelegate>(sharedSelf<QivActivityListView>()));
        adView_->setDefaultImage(nullptr);
        tableHeadPanel_->addSubview(adView_);
    }
    tableHeadPanel_->setFrame({0, 0, w, height});
    // This takes out the panel too, but the member still owns it, so the same panel and carousel
    // go back in on the next line.
    removeAllSubviews(*contentView_);
    contentView_->addSubview(tableHeadPanel_);
    adView_->reloadData();
    adView_->setautoPlay(true);
}

std::size_t QivActivityListView::numberOfImagesInAdView(AdView&) {
    return activityList_.size();
}

AdViewDelegate::Item QivActivityListView::imageForAdViewe_atIndex(AdView&, std::size_t index) {
    if (index >= activityList_.size()) return {};
    return activityList_[index]->activity_banner;
}

void QivActivityListView::adView_clickedAtIndex(AdView&, std::size_t index) {
    if (index >= activityList_.size()) return;
    activityModel_ = activityList_[index];
    if (activityModel_ && onClickActivityModelCallBack) onClickActivityModelCallBack(activityModel_);
}

void QivActivityListView::onClickActivityHeader() {
    // The header hands over the whole list, and stays silent while there is none.
    if (!activityList_.empty() && onClickActivityHeaderCallBack) onClickActivityHeaderCallBack(activityList_);
}
