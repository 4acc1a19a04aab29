/*
 * Builds a titled strip of round avatars that scrolls sideways, each with a name below and a
 * button on top. The fixed frame parts are made once in initWithFrame, which must run first; each
 * load then replaces the whole scroll view and fills it in list order. A button carries its
 * artist's position in its tag, and onClickHeader turns that back into a member from the stored
 * list for the callback.
 */
#include "app/catalogue/QivArtistListView.hpp"

#include "app/foundation/UIView+Additions.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Screen.hpp"

namespace {

// The strip starts where the title ends, 11 + 20 = 31, and its 97 hold the scroll view's offset of
// 10 plus its height of 87.
constexpr double kArtistStripTop = 31;
constexpr double kArtistStripHeight = 97;

}  // namespace

void QivArtistListView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::white());
    const double w = frame.width();
    lineLabel_ = ui::makeView<ui::Label>({0, 0, w, 1});
    lineLabel_->setBackgroundColor(gfx::Color::fromRGB(212, 212, 213));
    addSubview(lineLabel_);
    artistTitleLabel_ = ui::makeView<ui::Label>({0, 11, w, 20});
    artistTitleLabel_->setText("   推荐艺术家");
    artistTitleLabel_->setFont(gfx::Font::boldSystem(16));
    artistTitleLabel_->setTextColor(gfx::Color::fromRGB(60, 60, 62));
    addSubview(artistTitleLabel_);
    contentView_ = ui::makeView({0, kArtistStripTop, w, kArtistStripHeight});
    addSubview(contentView_);
}

void QivArtistListView::loadlCellData(const MemberModelList& artists) {
    const double w = ui::Screen::mainScreen().bounds().width();
    if (!artists.empty()) artistList_ = artists;
    lineLabel_->setFrame({0, 0, w, 1});
    artistTitleLabel_->setFrame({0, lineLabel_->frame().maxY() + 10, w, 20});

    // A new scroll view for each load drops the old avatars, names and buttons together and starts
    // the strip at its left end.
    contentScrollView_ = ui::makeView<ui::ScrollView>({0, 10, w, 87});
    contentScrollView_->setBackgroundColor(gfx::Color::clear());
    contentScrollView_->setShowsHorizontalScrollIndicator(true);
    removeAllSubviews(*contentView_);
    contentView_->addSubview(contentScrollView_);
    if (artists.empty()) return;

    auto placeholder = gfx::Image::named("default_head.png");
    auto self = sharedSelf<QivArtistListView>();
    for (std::size_t i = 0; i < artists.size(); ++i) {
        // Avatars start at 14, 90, 166 and so on; the step of 76 less the side of 62 leaves gaps
        // of 14, the same as the left margin.
        const double x = 14 + kAvatarStep * static_cast<double>(i);
        auto avatar = ui::makeView<ui::ImageView>({x, 0, kAvatarSide, kAvatarSide});
        // Half the side, 31, makes the square a circle, and clipping is what cuts the image to it.
        avatar->layer()->setCornerRadius(kAvatarSide / 2);
        avatar->setClipsToBounds(true);
        avatar->setContentMode(gfx::ContentMode::AspectFill);
        ui::setImageWithURL(avatar, artists[i]->member_avatar, placeholder);
        contentScrollView_->addSubview(avatar);

        auto name = ui::makeView<ui::Label>({x, kAvatarSide, kAvatarSide, 25});
        name->setText(artists[i]->member_nick);
        name->setFont(gfx::Font::system(9));
        name->setTextAlignment(gfx::TextAlignment::Center);
        name->setTextColor(gfx::Color::darkGray());
        contentScrollView_->addSubview(name);

        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame(avatar->frame());
        // The third artist, i = 2, gets 19999 + 2 = 20001. The button is added after the avatar
        // and shares its frame, so it lies above the picture but does not cover the name.
        button->setTag(kArtistButtonTag + static_cast<int>(i));
        button->addTarget(self, &QivArtistListView::onClickHeader, ui::ControlEvents::TouchUpInside);
        contentScrollView_->addSubview(button);
    }
    // Three artists give 76 * 3 + 14 = 242: the last avatar ends at 166 + 62 = 228, which leaves a
    // right margin of 14.
    contentScrollView_->setContentSize(
        {kAvatarStep * static_cast<double>(artists.size()) + 14, contentScrollView_->contentSize().height});
}

void QivArtistListView::onClickHeader(ui::Button& button) {
    const int index = button.tag() - kArtistButtonTag;
    // A tag outside the stored list is ignored, which also keeps the cast to an unsigned index
    // below from wrapping.
    if (index < 0 || index >= static_cast<int>(artistList_.size())) return;
    memberModel_ = artistList_[static_cast<std::size_t>(index)];
    if (memberModel_ && onClickMemberModelCallBack) onClickMemberModelCallBack(memberModel_);
}
