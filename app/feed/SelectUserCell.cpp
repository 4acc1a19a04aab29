#include "app/feed/SelectUserCell.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/SexBadge.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

void SelectUserCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    TableViewCell::initWithStyle(style, reuseIdentifier);
    checkBt = ui::makeView<CusButton>();
    checkBt->titleLabel()->setFont(DVUtils::getFontWithPX(20));
    headView = ui::makeView<ui::ImageView>();
    headView->layer()->setCornerRadius(8);
    headView->setClipsToBounds(true);
    nameLable = ui::makeView<ui::Label>();
    nameLable->setFont(DVUtils::getFontWithPX(24));
    nameLable->setTextColor(gfx::Color::fromWhite(0.24));
    nameLable->setBackgroundColor(gfx::Color::clear());
    sexView = ui::makeView<ui::ImageView>();
    cityLable = ui::makeView<ui::Label>();
    positionLable = ui::makeView<ui::Label>();
    for (const auto& label : {cityLable, positionLable}) {
        label->setFont(DVUtils::getFontWithPX(20));
        label->setTextColor(gfx::Color::fromWhite(0.57));
        label->setBackgroundColor(gfx::Color::clear());
    }
    for (const std::shared_ptr<ui::View>& part :
         std::vector<std::shared_ptr<ui::View>>{checkBt, headView, nameLable, sexView, cityLable, positionLable}) {
        contentView()->addSubview(part);
    }
}

void SelectUserCell::setCheck(bool checked) {
    auto image = gfx::Image::named(checked ? "check.png" : "uncheck.png");
    checkBt->setImage(image, ui::ControlState::Normal);
    checkBt->setImage(image, ui::ControlState::Highlighted);
}

void SelectUserCell::refleshData(const std::any& record, double cellwidth, double cellheight, int) {
    const auto* found = std::any_cast<SnsFriendModelPtr>(&record);
    const SnsFriendModelPtr user = found ? *found : nullptr;
    checkBt->setData(record);
    // Half the picture's pixel size, as the back button is, centred in the row;
    // the row's own tap ticks too.
    auto check = gfx::Image::named("check.png");
    const gfx::Size checkSize =
        check ? gfx::Size{check->pixelWidth() / 2.0, check->pixelHeight() / 2.0} : gfx::Size{14, 14};
    checkBt->setFrame({10, (cellheight - checkSize.height) / 2, checkSize.width, checkSize.height});
    if (user) {
        setCheck(user->checked);
    } else {
        checkBt->setImage(nullptr, ui::ControlState::Normal);
        checkBt->setImage(nullptr, ui::ControlState::Highlighted);
    }

    headView->setFrame({40, (cellheight - 43) / 2, 43, 43});
    ui::setImageWithURL(headView, user ? user->member_avatar : std::string(), gfx::Image::named("default_head.png"));

    const std::string nick = user ? user->member_nick : std::string();
    const double nameWidth = gfx::sizeWithFont(nick, nameLable->font(), {cellwidth, 20}).width;
    nameLable->setFrame({93, 9, nameWidth, 20});
    nameLable->setText(nick);

    auto sex = user ? sexBadge(user->member_sex) : nullptr;
    const gfx::Size sexSize = sex ? gfx::Size{sex->size().width / 2, sex->size().height / 2} : gfx::Size{};
    sexView->setImage(sex);
    sexView->setFrame({93 + nameWidth + 2, 9, sexSize.width, sexSize.height});

    const std::string city = user ? user->member_cityname : std::string();
    const double cityWidth = gfx::sizeWithFont(city, cityLable->font(), {cellwidth, 17}).width;
    cityLable->setFrame({93, 34, cityWidth, 17});
    cityLable->setText(city);
    const double careerX = 93 + cityWidth + 6;
    positionLable->setFrame({careerX, 34, std::max(0.0, cellwidth - careerX), 17});
    positionLable->setText(user ? user->member_career : std::string());
}
