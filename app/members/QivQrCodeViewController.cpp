#include "app/members/QivQrCodeViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/MemberQrCode.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "app/widgets/SexBadge.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/NavigationItem.hpp"

namespace {

constexpr double kQrCardTextX = 74;  // the avatar's right edge + 13
constexpr double kQrCardHeaderHeight = 73;
const gfx::Color kQrCardGrey = gfx::Color::fromWhite(0.57);

double qrCardTextWidth(const std::string& text, const gfx::Font& font, double height) {
    return gfx::sizeWithFont(text, font, {1e6, height}).width;
}

std::shared_ptr<ui::Label> qrCardLabel(const gfx::Rect& frame, const std::string& text, const gfx::Font& font) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(font);
    label->setText(text);
    return label;
}

}  // namespace

void QivQrCodeViewController::initWithMemberModel(MemberModelPtr member) {
    ui::ViewController::init();
    memberModel = member ? std::move(member) : std::make_shared<MemberModel>();
}

void QivQrCodeViewController::viewDidLoad() {
    if (!memberModel) memberModel = std::make_shared<MemberModel>();
    setTitle("我的二维码");
    view()->setBackgroundColor(gfx::Color::white());
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivQrCodeViewController>(), &QivQrCodeViewController::backButtonClicked)));
    const double width = view()->bounds().width();

    contentView = ui::makeView<ui::ScrollView>({0, 0, width, view()->bounds().height()});
    contentView->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(contentView);

    headView = ui::makeView<ui::ImageView>({10, 11, 51, 51});
    ui::setImageWithURL(headView, memberModel->member_avatar, gfx::Image::named("default_head.png"));
    contentView->addSubview(headView);

    const auto nameFont = DVUtils::getFontWithPX(26);
    const double nameWidth = qrCardTextWidth(memberModel->member_nick, nameFont, 15);
    nameLable = qrCardLabel({kQrCardTextX, 13, nameWidth, 15}, memberModel->member_nick, nameFont);
    nameLable->setTextColor(gfx::Color::black());
    contentView->addSubview(nameLable);

    auto sex = sexBadge(memberModel->member_sex);
    const auto sexSize = sex ? sex->size() : gfx::Size{};
    sexView = ui::makeView<ui::ImageView>({kQrCardTextX + nameWidth + 5, 10, sexSize.width / 2, sexSize.height / 2});
    sexView->setImage(sex);
    contentView->addSubview(sexView);

    const auto smallFont = DVUtils::getFontWithPX(18);
    const double cityWidth = qrCardTextWidth(memberModel->member_cityname, smallFont, 17);
    cityLable = qrCardLabel({kQrCardTextX, 41, cityWidth, 17}, memberModel->member_cityname, smallFont);
    cityLable->setTextColor(kQrCardGrey);
    contentView->addSubview(cityLable);
    const double careerX = kQrCardTextX + cityWidth + 6;
    positionLable = qrCardLabel({careerX, 41, width - careerX, 17}, memberModel->member_career, smallFont);
    positionLable->setTextColor(kQrCardGrey);
    contentView->addSubview(positionLable);

    auto line = ui::makeView<ui::View>({0, kQrCardHeaderHeight, width, 0.5});
    line->setBackgroundColor(gfx::Color::fromWhite(0.67));
    contentView->addSubview(line);

    // The symbol is drawn square at the view's width and shown stretched to
    // its taller frame; the hint sits in the stretched quiet zone below it.
    const double symbolWidth = width - 30;
    qrCodeView = ui::makeView<ui::ImageView>({15, kQrCardHeaderHeight + 0.5, symbolWidth, width});
    qrCodeView->setImage(MemberQrCode::imageForMember(DataStore::curMemberId(), static_cast<int>(symbolWidth)));
    contentView->addSubview(qrCodeView);

    auto hint = qrCardLabel({0, kQrCardHeaderHeight + 0.5 + symbolWidth, width, 20}, "扫一扫上面二维码图案，添加好友",
                            DVUtils::getFontWithPX(20));
    hint->setTextAlignment(gfx::TextAlignment::Center);
    contentView->addSubview(hint);
}

void QivQrCodeViewController::backButtonClicked() { popScreen(*this); }
