#include "app/catalogue/QivActivityListView.hpp"

#include "app/catalogue/HomeArtwork.hpp"
#include "app/foundation/UIView+Additions.hpp"
#include "platform/ui/Screen.hpp"

void QivActivityListView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::white());
    const double w = frame.width();
    headerView_ = ui::makeView({0, 0, w, kHeaderHeight});
    addSubview(headerView_);
    iconImg_ = ui::makeView<ui::ImageView>({18, 19, 18, 18});
    iconImg_->setImage(HomeArtwork::sectionIcon("home_icon_activity", gfx::Color::fromRGB(101, 203, 208)));
    headerView_->addSubview(iconImg_);
    lineLabel_ = ui::makeView<ui::Label>({0, 20, 1, 16});
    headerView_->addSubview(lineLabel_);
    titleLabel_ = ui::makeView<ui::Label>({0, 16, 200, 24});
    titleLabel_->setText("展览活动");
    titleLabel_->setFont(gfx::Font::system(16));
    titleLabel_->setTextColor(gfx::Color::fromRGB(60, 60, 62));
    headerView_->addSubview(titleLabel_);
    iconRightImg_ = ui::makeView<ui::ImageView>({0, 21.5, 8, 13});
    iconRightImg_->setImage(HomeArtwork::arrow("home_arrow"));
    headerView_->addSubview(iconRightImg_);
    headerBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    headerBtn_->addTarget(sharedSelf<QivActivityListView>(), &QivActivityListView::onClickActivityHeader,
                          ui::ControlEvents::TouchUpInside);
    headerView_->addSubview(headerBtn_);
    contentView_ = ui::makeView({0, kHeaderHeight, w, heightForCellWithData(w)});
    addSubview(contentView_);
    layoutHeader();
}

void QivActivityListView::layoutHeader() {
    const double w = ui::Screen::mainScreen().bounds().width();
    headerView_->setFrame({0, 0, w, kHeaderHeight});
    contentView_->setFrame({0, kHeaderHeight, w, heightForCellWithData(w)});
    auto place = [](const std::shared_ptr<ui::View>& view, double x) {
        auto f = view->frame();
        f.origin.x = x;
        view->setFrame(f);
    };
    place(iconImg_, 18);
    place(lineLabel_, iconImg_->frame().maxX() + 8);
    lineLabel_->setBackgroundColor(gfx::Color::fromRGB(212, 212, 213));
    place(titleLabel_, lineLabel_->frame().maxX() + 8);
    place(iconRightImg_, w - 13 - iconRightImg_->frame().width());
    headerBtn_->setFrame(headerView_->bounds());
}

void QivActivityListView::loadlCellData(const ActivityModelList& activities) {
    layoutHeader();
    if (!activities.empty()) activityList_ = activities;
    reloadAdViewWithHeight(static_cast<float>(contentView_->frame().height()));
}

void QivActivityListView::reloadAdViewWithHeight(float height) {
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
    if (!activityList_.empty() && onClickActivityHeaderCallBack) onClickActivityHeaderCallBack(activityList_);
}
