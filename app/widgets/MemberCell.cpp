#include "app/widgets/MemberCell.hpp"

#include <algorithm>

#include "app/foundation/DVUtils.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/SexBadge.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

namespace {

struct MemberRow {
    std::string avatar;
    std::string name;
    std::optional<int> sex;
    std::string city;
    std::string career;
    bool followed = false;
};

std::optional<MemberRow> memberRowOf(const std::any& record) {
    if (const auto* member = std::any_cast<MemberModelPtr>(&record); member && *member) {
        const auto& m = **member;
        return MemberRow{m.member_avatar, m.member_nick.empty() ? m.member_name : m.member_nick, m.member_sex,
                         m.member_cityname, m.member_career, m.is_friend != 0};
    }
    if (const auto* follow = std::any_cast<SnsFriendModelPtr>(&record); follow && *follow) {
        const auto& f = **follow;
        // A relation of a follow list: its button is never the way to follow.
        return MemberRow{f.member_avatar, f.member_nick, f.member_sex, f.member_cityname, f.member_career, false};
    }
    return std::nullopt;
}

}  // namespace

void MemberCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    TableViewCell::initWithStyle(style, reuseIdentifier);
    headView = ui::makeView<ui::ImageView>();
    headView->layer()->setCornerRadius(8);
    headView->setClipsToBounds(true);
    nameLable = ui::makeView<ui::Label>();
    nameLable->setFont(DVUtils::getFontWithPX(24));
    nameLable->setTextColor(gfx::Color::fromWhite(0.24));
    sexView = ui::makeView<ui::ImageView>();
    cityLable = ui::makeView<ui::Label>();
    positionLable = ui::makeView<ui::Label>();
    // Each text has one line's room beside the follow button: one too long
    // for it ends with "…", never under the button or cut off at a word.
    for (const auto& label : {nameLable, cityLable, positionLable}) {
        label->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    }
    for (const auto& label : {cityLable, positionLable}) {
        label->setFont(DVUtils::getFontWithPX(20));
        label->setTextColor(gfx::Color::fromWhite(0.57));
    }
    addBt = ui::makeView<CusButton>();
    addBt->titleLabel()->setFont(DVUtils::getFontWithPX(20));
    for (const std::shared_ptr<ui::View>& part :
         std::vector<std::shared_ptr<ui::View>>{headView, nameLable, sexView, cityLable, positionLable, addBt}) {
        contentView()->addSubview(part);
    }
}

void MemberCell::refleshData(const std::any& record, double cellwidth, double cellheight, int) {
    addBt->setData(record);
    const auto row = memberRowOf(record).value_or(MemberRow{});
    headView->setFrame({12, (cellheight - 43) / 2, 43, 43});
    ui::setImageWithURL(headView, row.avatar, gfx::Image::named("default_head.png"));
    const double textX = 65;
    addBt->setFrame({cellwidth - 50 - 25, (cellheight - 23) / 2, 50, 23});
    showFollowed(*addBt, row.followed);
    // The space left of the button, also while the button is hidden.
    const double textEnd = addBt->frame().minX() - 3;
    // The icon keeps the men's picture's size whichever badge shows.
    const auto men = gfx::Image::named("men.png");
    const gfx::Size sexSize = men ? gfx::Size{men->size().width / 2, men->size().height / 2} : gfx::Size{};
    const double nameRoom = std::max(0.0, textEnd - textX - 2 - sexSize.width);
    const double nameWidth = std::min(gfx::sizeWithFont(row.name, nameLable->font(), {cellwidth, 20}).width, nameRoom);
    nameLable->setFrame({textX, 9, nameWidth, 20});
    nameLable->setText(row.name);
    sexView->setImage(sexBadge(row.sex));
    sexView->setFrame({textX + nameWidth + 2, 9, sexSize.width, sexSize.height});
    const double cityWidth = std::min(gfx::sizeWithFont(row.city, cityLable->font(), {cellwidth, 17}).width,
                                      std::max(0.0, textEnd - textX));
    cityLable->setFrame({textX, 34, cityWidth, 17});
    cityLable->setText(row.city);
    // The career follows the city, or stands where the city would with none.
    const double positionX = row.city.empty() ? textX : textX + cityWidth + 6;
    positionLable->setFrame({positionX, 34, std::max(0.0, textEnd - positionX), 17});
    positionLable->setText(row.career);
}

void MemberCell::showFollowed(ui::Button& button, bool followed) {
    button.setTitle(followed ? "已关注" : "关注", ui::ControlState::Normal);
    button.setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    button.setBackgroundColor(followed ? gfx::Color{0.74, 0.75, 0.75, 1} : gfx::Color{0.34, 0.73, 0.78, 1});
}
