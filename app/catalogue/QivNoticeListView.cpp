#include "app/catalogue/QivNoticeListView.hpp"

#include "app/foundation/UIView+Additions.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Screen.hpp"

namespace {

constexpr double kNoticeTitleHeight = 37;
constexpr double kNoticeRowsTop = 46;

}  // namespace

void QivNoticeListView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::white());
    const double w = frame.width();
    noticeTitleLabel_ = ui::makeView<ui::Label>({0, 0, w, kNoticeTitleHeight});
    noticeTitleLabel_->setText("   公告");
    noticeTitleLabel_->setFont(gfx::Font::boldSystem(16));
    noticeTitleLabel_->setTextColor(gfx::Color::fromRGB(60, 60, 62));
    addSubview(noticeTitleLabel_);
    iconRightImg_ = ui::makeView<ui::ImageView>({0, 12, 8, 13});
    iconRightImg_->setImage(gfx::Image::named("home_arrow"));
    addSubview(iconRightImg_);
    headerBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    headerBtn_->setFrame({0, 0, w, kNoticeTitleHeight});
    headerBtn_->addTarget(sharedSelf<QivNoticeListView>(), &QivNoticeListView::onClickHeader,
                          ui::ControlEvents::TouchUpInside);
    addSubview(headerBtn_);
    contentView_ = ui::makeView({0, kNoticeRowsTop, w, 0});
    addSubview(contentView_);
}

void QivNoticeListView::loadlCellData(const ArticleModelList& articles) {
    const double w = ui::Screen::mainScreen().bounds().width();
    noticeTitleLabel_->setFrame({0, 0, w, kNoticeTitleHeight});
    auto arrow = iconRightImg_->frame();
    arrow.origin.x = w - 13 - arrow.width();
    iconRightImg_->setFrame(arrow);
    headerBtn_->setFrame({0, 0, w, kNoticeTitleHeight});

    auto content = contentView_->frame();
    content.size = {w, kRowHeight * static_cast<double>(articles.size())};
    contentView_->setFrame(content);
    removeAllSubviews(*contentView_);
    if (articles.empty()) return;
    articleList_ = articles;
    auto self = sharedSelf<QivNoticeListView>();
    for (std::size_t i = 0; i < articleList_.size(); ++i) {
        auto row = ui::makeView({0, kRowHeight * static_cast<double>(i), w, kRowHeight});
        row->setBackgroundColor(gfx::Color::fromRGB(238, 238, 240));
        auto line = ui::makeView({0, 44, w, 1});
        line->setBackgroundColor(gfx::Color::fromRGB(212, 212, 213));
        row->addSubview(line);
        auto title = ui::makeView<ui::Label>({15, 5, w - 23, 35});
        title->setFont(gfx::Font::system(17));
        title->setTextColor(gfx::Color::fromRGB(85, 85, 85));
        title->setText(articleList_[i]->article_title);
        row->addSubview(title);
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({0, 0, w, kRowHeight});
        button->setTag(kNoticeButtonTag + static_cast<int>(i));
        button->addTarget(self, &QivNoticeListView::onClickNotice, ui::ControlEvents::TouchUpInside);
        row->addSubview(button);
        contentView_->addSubview(row);
    }
}

void QivNoticeListView::onClickNotice(ui::Button& button) {
    const int index = button.tag() - kNoticeButtonTag;
    if (index < 0 || index >= static_cast<int>(articleList_.size())) return;
    articleModel_ = articleList_[static_cast<std::size_t>(index)];
    if (articleModel_ && onClickNoticeCallBack) onClickNoticeCallBack(articleModel_);
}

void QivNoticeListView::onClickHeader() {
    if (!articleList_.empty() && onClickHeaderCallBack) onClickHeaderCallBack(articleList_);
}
