/*
 * Reduces a follower record of either kind to one plain row, then lays out and fills the views of
 * a MemberCell with it. The buttons are placed first, from the right edge inwards, since the
 * career text takes what room is left before them.
 */
#include "app/members/NewFollowerView.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

namespace {

const gfx::Color kFollowBackColour{0.36, 0.74, 0.82, 1};

struct FollowerRow {
    std::string avatar, name, city, career;
    bool followedAlready = false;
};

// The pointer form of any_cast gives null for another type instead of throwing, so the kinds can
// be tried in turn; a null record inside also falls through to the empty row.
FollowerRow followerRowOf(const std::any& record) {
    if (const auto* member = std::any_cast<MemberModelPtr>(&record); member && *member) {
        const auto& m = **member;
        // A plain member counts as not followed, so its follow button shows; an empty nick falls
        // back to the name.
        return {m.member_avatar, m.member_nick.empty() ? m.member_name : m.member_nick, m.member_cityname,
                m.member_career, false};
    }
    if (const auto* follow = std::any_cast<SnsFriendModelPtr>(&record); follow && *follow) {
        const auto& f = **follow;
        // 2: the member follows the follower already.
        return {f.member_avatar, f.member_nick, f.member_cityname, f.member_career, f.friend_followstate == 2};
    }
    return {};
}

}  // namespace

void NewFollowerView::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    // The base goes first: sexView and addBt come from it and have to exist below.
    MemberCell::initWithStyle(style, reuseIdentifier);
    // The member row without the sex icon, and with a second button.
    sexView->setHidden(true);
    ignoreBt = ui::makeView<CusButton>();
    contentView()->addSubview(ignoreBt);
    for (const auto& [button, title] : {std::pair{addBt, "关注"}, std::pair{ignoreBt, "忽略"}}) {
        button->setTitle(title, ui::ControlState::Normal);
        button->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
        button->titleLabel()->setFont(DVUtils::getFontWithPX(18));
    }
}

void NewFollowerView::refleshData(const std::any& record, double cellwidth, double cellheight, int) {
    const auto row = followerRowOf(record);
    headView->setFrame({12, (cellheight - 43) / 2, 43, 43});
    ui::setImageWithURL(headView, row.avatar, gfx::Image::named("default_head.png"));
    ignoreBt->setFrame({cellwidth - 10 - 60, (cellheight - 30) / 2, 60, 30});
    ignoreBt->setBackgroundColor(gfx::Color{0.74, 0.75, 0.75, 1});
    addBt->setFrame({ignoreBt->frame().minX() - 5 - 60, (cellheight - 30) / 2, 60, 30});
    addBt->setBackgroundColor(kFollowBackColour);
    addBt->setTitle("关注", ui::ControlState::Normal);
    // Set both ways on each fill, as a reused row may have hidden the button.
    addBt->setHidden(row.followedAlready);
    const double nameWidth = gfx::sizeWithFont(row.name, nameLable->font(), {180, 20}).width;
    nameLable->setFrame({65, 9, nameWidth, 20});
    nameLable->setText(row.name);
    const double cityWidth = gfx::sizeWithFont(row.city, cityLable->font(), {cellwidth, 17}).width;
    cityLable->setFrame({65, 34, cityWidth, 17});
    cityLable->setText(row.city);
    const double positionX = 65 + cityWidth + 6;
    // At a width of 320 addBt starts at 185; a city 40 wide puts the career at 111 and leaves 185
    // - 111 - 3 = 71. A long city would make this negative, hence the floor of 0.
    positionLable->setFrame({positionX, 34, std::max(0.0, addBt->frame().minX() - positionX - 3), 17});
    positionLable->setText(row.career);
}
