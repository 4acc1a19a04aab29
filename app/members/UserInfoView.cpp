#include "app/members/UserInfoView.hpp"

#include <algorithm>

#include "app/foundation/DVUtils.hpp"
#include "app/foundation/IconButton.hpp"
#include "app/foundation/QivPhotoBrowser.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/FeedPostLinks.hpp"
#include "app/widgets/SexBadge.hpp"
#include "platform/base/Text.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/media/QRCode.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace {

constexpr gfx::Color kUserInfoTeal = gfx::Color::fromRGB(94, 185, 192);
constexpr gfx::Color kUserInfoGrey = gfx::Color::fromWhite(0.57);
constexpr gfx::Color kUserInfoCounterGrey = gfx::Color::fromWhite(0.568889);
constexpr gfx::Color kUserInfoFollowingTitle = gfx::Color::fromWhite(0.4);
// Space between the followers' count and the follow button beside it.
constexpr double kUserInfoFollowGap = 6;
// The QR symbol in the corner of the own page, in pixels.
constexpr int kUserInfoQrPixels = 60;
// A profile this long (UTF-16 units) or longer may take a second line.
constexpr std::size_t kUserInfoOneLineProfile = 17;

// An icon w x h points shows in a frame of half that.
gfx::Size halfSize(const std::shared_ptr<gfx::Image>& image) {
    return image ? gfx::Size{image->size().width / 2, image->size().height / 2} : gfx::Size{};
}

}  // namespace

void UserInfoView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    bgBt = ui::Button::buttonWithType(ui::ButtonType::Custom);
    bottomLineView = ui::makeView<ui::View>();
    headView = ui::makeView<ui::ImageView>();
    headView->setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(sharedSelf<UserInfoView>(), &UserInfoView::onClickImage);
    headView->addGestureRecognizer(tap);
    // The header's texts each have one line's room: one too long for it ends
    // with "…", never cut off at a word as if it were whole.
    nameLable = ui::makeView<ui::Label>();
    nameLable->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    sexView = ui::makeView<ui::ImageView>();
    vipView = ui::makeView<ui::ImageView>();
    qrcodeView = ui::Button::buttonWithType(ui::ButtonType::Custom);
    cityLable = ui::makeView<ui::Label>();
    cityLable->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    profileLable = ui::makeView<ui::Label>();
    profileLable->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    myFaverateBt = ui::Button::buttonWithType(ui::ButtonType::Custom);
    faverateMeBt = ui::Button::buttonWithType(ui::ButtonType::Custom);
    chatWithMeBt = ui::makeView<IconButton>();
    for (const std::shared_ptr<ui::View>& view :
         std::initializer_list<std::shared_ptr<ui::View>>{bgBt, bottomLineView, headView, nameLable, sexView, vipView,
                                                          qrcodeView, cityLable, profileLable, myFaverateBt,
                                                          faverateMeBt, chatWithMeBt}) {
        addSubview(view);
    }
}

bool UserInfoView::isOwn(const MemberModel& member) { return DataStore::curMemberId() == member.member_id; }

// "取消关注" is dark on its light grey: a light title there cannot be read.
void UserInfoView::styleFollowButton(ui::Button& button, bool following) {
    button.setBackgroundColor(following ? gfx::Color::fromWhite(0.87) : kUserInfoTeal);
    button.setTitle(following ? kUnfollowTitle : kFollowTitle, ui::ControlState::Normal);
    button.setTitleColor(following ? kUserInfoFollowingTitle : gfx::Color::white(), ui::ControlState::Normal);
    button.titleLabel()->setFont(DVUtils::getFontWithPX(following ? 17 : 19));
}

void UserInfoView::followChanged(bool following) {
    if (!curModel) return;
    const bool was = curModel->is_attention != 0;
    curModel->is_attention = following ? 1 : 0;
    if (was != following) curModel->attention_me_count = std::max(0, curModel->attention_me_count + (following ? 1 : -1));
    styleFollowButton(*qrcodeView, following);
    layoutCounters(faverateMeBt->frame().origin.y);
}

void UserInfoView::refleshView(const MemberModelPtr& member) {
    curModel = member;
    if (!member) return;
    const double S = ui::Screen::mainScreen().bounds().width();
    const double W = frame().width();

    headView->setFrame({10, 11, 75, 75});
    headView->setCenter({S / 2, 60});
    headView->layer()->setCornerRadius(37.5);
    headView->setClipsToBounds(true);
    headView->setContentMode(ui::ContentMode::AspectFill);
    ui::setImageWithURL(headView, member->member_avatar, gfx::Image::named("default_head.png"));

    const double Y = headView->frame().maxY() + 10;
    nameLable->setFrame({10, Y, S / 2 - 20, 25});
    nameLable->setTextAlignment(gfx::TextAlignment::Right);
    nameLable->setText(member->member_nick);
    nameLable->setTextColor(gfx::Color::black());
    nameLable->setFont(DVUtils::getFontWithPX(24));

    auto sex = sexBadge(member->member_sex, "women.png", "men");
    sexView->setImage(sex);
    sexView->setFrame({{nameLable->frame().maxX() + 3, Y + 2}, halfSize(sex)});

    if (member->member_is_vip == 1) {
        auto vip = gfx::Image::named("vip.png");
        const auto size = halfSize(vip);
        vipView->setImage(vip);
        vipView->setFrame({headView->frame().maxX() - size.width + 5, headView->frame().maxY() - size.height + 2,
                           size.width, size.height});
    } else {
        vipView->setImage(nullptr);
        vipView->setFrame({});
    }

    auto arrow = gfx::Image::named("arraw.png");
    const auto arrowSize = halfSize(arrow);
    if (arrowView) arrowView->removeFromSuperview();
    arrowView = ui::makeView<ui::ImageView>({W - arrowSize.width - 8, 20, arrowSize.width, arrowSize.height});
    arrowView->setImage(arrow);
    addSubview(arrowView);

    if (isOwn(*member)) {
        qrcodeView->setFrame({W - 70, 32.5, 50, 50});
        qrcodeView->setTag(kQrCodeTag);
        qrcodeView->setImage(media::qrCodeImage(std::to_string(member->member_id), kUserInfoQrPixels),
                             ui::ControlState::Normal);
        auto f = arrowView->frame();
        arrowView->setFrame({f.origin.x, (85 - arrowSize.height) / 2 + 15, f.width(), f.height()});
        chatWithMeBt->setFrame({});
    } else {
        chatWithMeBt->setFrame({W - 78, 26, 50, 80});
        chatWithMeBt->refleshDataWithIconNamed("chatmessage", "私信", 15, 10, 38, 30);
        chatWithMeBt->nameLable()->setFont(gfx::Font::system(14));
        chatWithMeBt->nameLable()->setTextColor(kUserInfoTeal);
        arrowView->setHidden(true);
        qrcodeView->setFrame({W - 75, 168, 64, 25});
        qrcodeView->setTag(kFollowTag);
        qrcodeView->layer()->setCornerRadius(12);
        qrcodeView->setClipsToBounds(true);
        styleFollowButton(*qrcodeView, member->is_attention != 0);
    }

    // Only what the member filled in: no separator beside nothing.
    std::string city = member->member_cityname;
    if (!member->member_career.empty()) city += (city.empty() ? "" : " | ") + member->member_career;
    if (city.empty()) centreNameAlone(Y);
    cityLable->setText(city);
    cityLable->setFont(DVUtils::getFontWithPX(15));
    cityLable->setTextColor(kUserInfoGrey);
    cityLable->setBackgroundColor(gfx::Color::clear());
    // Within the header, 10 points from its edge as the nickname is from the
    // other: a long career must end where it shows, with its "…".
    const double cityX = S / 2 + 19;
    const double cityRoom = std::max(0.0, std::min(S / 2, W - 10 - cityX));
    const double cityWidth =
        gfx::sizeWithFont(city, cityLable->font(), {cityRoom, 17}, cityLable->lineBreakMode()).width;
    cityLable->setFrame({cityX, Y + 4, cityWidth, 17});

    profileLable->setText(member->member_profile);
    profileLable->setFont(DVUtils::getFontWithPX(16));
    profileLable->setNumberOfLines(base::text::length(member->member_profile) < kUserInfoOneLineProfile ? 1 : 2);
    profileLable->setFrame({10, cityLable->frame().maxY() + 15, W - 10, 17});
    profileLable->setTextAlignment(gfx::TextAlignment::Center);
    profileLable->setTextColor(kUserInfoGrey);
    profileLable->setBackgroundColor(gfx::Color::clear());

    for (const auto& counter : {myFaverateBt, faverateMeBt}) {
        counter->setTitleColor(kUserInfoCounterGrey, ui::ControlState::Normal);
        counter->titleLabel()->setFont(DVUtils::getFontWithPX(18));
    }
    if (!counterSeparator_) {
        counterSeparator_ = ui::makeView<ui::View>();
        counterSeparator_->setBackgroundColor(kUserInfoCounterGrey);
        addSubview(counterSeparator_);
    }
    layoutCounters(profileLable->frame().maxY() + 5);

    const double height = profileLable->frame().maxY() + 48;
    auto f = frame();
    setFrame({f.origin.x, f.origin.y, f.width(), height});
    bgBt->setFrame({0, 0, W, height});
    bottomLineView->setFrame({18, height - 1, W - 36, 1});
    bottomLineView->setBackgroundColor(gfx::Color::fromWhite(230.0 / 255));
}

// The name ends left of the centre because the city line starts right of
// it; with no line beside it, the name and its badge are centred under the
// avatar instead.
void UserInfoView::centreNameAlone(double top) {
    const double S = ui::Screen::mainScreen().bounds().width();
    const auto badge = sexView->image() ? sexView->frame().width() + 3 : 0.0;
    const double room = std::max(0.0, S - 20 - badge);
    const double width = std::min(room, gfx::sizeWithFont(nameLable->text(), nameLable->font(), {room, 25}).width);
    nameLable->setFrame({(S - width - badge) / 2, top, width, 25});
    sexView->setFrame({{nameLable->frame().maxX() + 3, top + 2}, sexView->frame().size});
}

// On another member's page the followers' count ends before the follow
// button: both counts narrow to the room left of it, mirrored about the
// separator, and move left together when a long count needs more.
void UserInfoView::layoutCounters(double top) {
    if (!curModel) return;
    const double S = ui::Screen::mainScreen().bounds().width();
    myFaverateBt->setTitle("我关注的 " + std::to_string(curModel->member_attention_count), ui::ControlState::Normal);
    faverateMeBt->setTitle("关注我的 " + std::to_string(curModel->attention_me_count), ui::ControlState::Normal);
    double width = 100;
    double shift = 0;
    if (!isOwn(*curModel)) {
        const double room = qrcodeView->frame().minX() - kUserInfoFollowGap - (S / 2 + 5);
        const std::string title = faverateMeBt->titleForState(ui::ControlState::Normal).value_or("");
        const double needed = gfx::sizeWithFont(title, faverateMeBt->titleLabel()->font(), {S, 33}).width;
        width = std::min(width, std::max(room, needed));
        shift = std::max(0.0, needed - room);
    }
    myFaverateBt->setFrame({S / 2 - 5 - width - shift, top, width, 33});
    faverateMeBt->setFrame({S / 2 + 5 - shift, top, width, 33});
    counterSeparator_->setFrame({S / 2 - 1 - shift, top + 10, 1, 13});
}

void UserInfoView::onClickImage() {
    if (curModel) showBigImgWithUrl(curModel->member_avatar, sharedSelf<UserInfoView>());
}

void UserInfoView::showBigImgWithUrl(const std::string& url, const std::shared_ptr<ui::View>& parentView) {
    avatars = {url};
    QivPhotoBrowser::present(FeedPostLinks::controllerAbove(parentView),
                             ui::PhotoBrowser::photosWithURLs(avatars), 0);
}
