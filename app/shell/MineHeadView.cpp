#include "app/shell/MineHeadView.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace {

constexpr gfx::Color kMineHeadStripGrey = gfx::Color::fromRGB(241, 241, 241);
constexpr double kMineHeadSmallestBalancePoints = 9;
constexpr gfx::Color kMineHeadOrange = gfx::Color::fromRGB(255, 126, 39);

std::shared_ptr<ui::View> mineHeadFill(const gfx::Rect& frame, const gfx::Color& colour) {
    auto view = ui::makeView<ui::View>(frame);
    view->setBackgroundColor(colour);
    return view;
}

gfx::Font mineHeadTileFont() { return gfx::Font::named("Helvetica", 16).value_or(gfx::Font::system(16)); }

}  // namespace

void MineHeadView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setUserInteractionEnabled(true);
    double w = frame.size.width;
    addSubview(mineHeadFill({0, 0, w, 279}, gfx::Color::white()));
    if (DataStore::getCurMember()) {
        buildMemberArea();
    } else {
        buildVisitorArea();
    }
    addSubview(mineHeadFill({0, 61, w, 18}, kMineHeadStripGrey));

    double third = w / 3;
    shopCardButton = addTile("mine_Cart.png", "购物车", {50, 35}, {0, 84, third - 1, 85},
                             &MineHeadViewDelegate::shopCardButtonClicked);
    likeButton = addTile("mine_Like.png", "我喜欢的", {45, 35}, {third, 84, third - 1, 85},
                         &MineHeadViewDelegate::likeButtonClicked);
    orderlikeButton = addTile("mine_Order.png", "我的订单", {55, 30}, {2 * third, 84, third, 85},
                              &MineHeadViewDelegate::orderButtonClicked);
    addSubview(mineHeadFill({third - 1, 89, 1, 75}, kMineHeadStripGrey));
    addSubview(mineHeadFill({2 * third - 1, 89, 1, 75}, kMineHeadStripGrey));

    addSubview(mineHeadFill({0, 171, w, 18}, kMineHeadStripGrey));
    videoButton = addTile("mine_Buy_video.png", "已购视频", {50, 35}, {0, 194, third, 85},
                          &MineHeadViewDelegate::videoButtonClicked);
    quanButton = addTile("mine_Quan.png", "我的购物券", {50, 35}, {third, 194, third, 85},
                         &MineHeadViewDelegate::quanButtonClicked);
    addressButton = addTile("mine_Address.png", "地址管理", {22, 35}, {2 * third, 194, third, 85},
                            &MineHeadViewDelegate::addressButtonClicked);
    addSubview(mineHeadFill({third - 1, 199, 1, 75}, kMineHeadStripGrey));
    addSubview(mineHeadFill({2 * third - 1, 199, 1, 75}, kMineHeadStripGrey));
}

std::shared_ptr<IconButton> MineHeadView::addTile(const char* icon, const char* name, gfx::Size iconSize,
                                                  gfx::Rect frame, void (MineHeadViewDelegate::*tap)()) {
    auto tile = ui::makeView<IconButton>(frame);
    tile->refleshDataWithIconNamed(icon, name, 15, 5, static_cast<float>(iconSize.width),
                                   static_cast<float>(iconSize.height));
    tile->nameLable()->setFont(mineHeadTileFont());
    tile->nameLable()->setTextColor(gfx::Color::black());
    auto self = sharedSelf<MineHeadView>();
    tile->addAction(base::bind(std::weak_ptr<MineHeadView>(self), [tap](MineHeadView& head) { head.tell(tap); }),
                    ui::ControlEvents::TouchUpInside);
    addSubview(tile);
    return tile;
}

void MineHeadView::tell(void (MineHeadViewDelegate::*tap)()) {
    if (auto delegate = mineHeadViewDelegate_.lock()) ((*delegate).*tap)();
}

void MineHeadView::buildMemberArea() {
    double w = frame().size.width;
    auto self = weakSelf<MineHeadView>();
    headView = ui::makeView<ui::ImageView>({16, 13, 38, 38});
    headView->layer()->setCornerRadius(8);
    headView->setClipsToBounds(true);
    headView->setContentMode(ui::ContentMode::AspectFill);
    headView->setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction(base::bind(self, [](MineHeadView& head) { head.tell(&MineHeadViewDelegate::enterMain); }));
    headView->addGestureRecognizer(tap);

    nameLable = ui::makeView<ui::Label>();
    nameLable->setNumberOfLines(0);
    nameLable->setBackgroundColor(gfx::Color::clear());
    nameLable->setTextColor(gfx::Color::black());
    nameLable->setFont(DVUtils::getFontWithPX(24));
    levelView = ui::makeView<ui::ImageView>();
    levelView->setHidden(true);
    balanceLable = ui::makeView<ui::Label>();
    dorloLable = ui::makeView<ui::Label>();
    dorloLable->setTextAlignment(gfx::TextAlignment::Left);

    // Over the name and balance: a tap there opens the wallet.
    balanceButton = ui::makeView<ui::Button>({54, 0, w, 61});
    balanceButton->setBackgroundColor(gfx::Color::clear());
    balanceButton->addAction(base::bind(self, [](MineHeadView& head) {
                                 head.tell(&MineHeadViewDelegate::balanceBtClicked);
                             }),
                             ui::ControlEvents::TouchUpInside);

    auto more = ui::makeView<ui::ImageView>({w - 29, 21.5, 18, 18});
    more->setImage(gfx::Image::named("2.png"));
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             nameLable, levelView, balanceLable, dorloLable, more, balanceButton, headView}) {
        addSubview(view);
    }
}

void MineHeadView::buildVisitorArea() {
    auto self = weakSelf<MineHeadView>();
    loginTripLable = ui::makeView<ui::Label>();
    loginTripLable->setNumberOfLines(0);
    loginButton = ui::makeView<ui::Button>();
    loginButton->setBackgroundColor(gfx::Color::black());
    loginButton->setTitle("登录", ui::ControlState::Normal);
    loginButton->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    loginButton->addAction(base::bind(self, [](MineHeadView& head) {
                               head.tell(&MineHeadViewDelegate::loginButtonClicked);
                           }),
                           ui::ControlEvents::TouchUpInside);
    addSubview(loginTripLable);
    addSubview(loginButton);
}

void MineHeadView::refleshData(const MemberModelPtr& member) {
    if (member && headView) {
        fillMember(*member);
    } else if (!member && loginButton) {
        fillVisitor();
    }
    shopCardButton->updateName("购物车");
    likeButton->updateName("我喜欢的");
}

void MineHeadView::fillMember(const MemberModel& member) {
    double w = frame().size.width;
    auto placeholder = gfx::Image::named("default_head.png");
    if (!member.member_avatar.empty()) {
        ui::setImageWithURL(headView, member.member_avatar, placeholder);
    } else {
        headView->setImage(placeholder);
    }

    std::string name = member.member_nick.empty() ? member.member_name : member.member_nick;
    nameLable->setText(name);
    gfx::Size nameSize = gfx::sizeWithFont(name, nameLable->font(), {gfx::Size::unlimited().width, 15});
    nameLable->setFrame({62, 14, nameSize.width, 15});

    auto badge = gfx::Image::named("vip.png");
    gfx::Size badgeSize = badge ? badge->size() : gfx::Size{};
    levelView->setImage(badge);
    levelView->setFrame({static_cast<float>(62 + nameSize.width + 6), static_cast<float>(14 - 2),
                         badgeSize.width / 2, badgeSize.height / 2});
    levelView->setHidden(member.member_is_vip != 1);

    gfx::Font small = DVUtils::getFontWithPX(20);
    balanceLable->setFrame({62, 35, w - 62, 20});
    std::string balanceText = "账户余额：￥" + member.available_predeposit.yuanText();
    // A large balance gets a smaller type rather than running under the dorlo count.
    gfx::Font balanceFont = small;
    double room = (w - 140) - 62 - 4;
    while (balanceFont.pointSize() > kMineHeadSmallestBalancePoints &&
           gfx::sizeWithFont(balanceText, balanceFont).width > room) {
        balanceFont = balanceFont.withSize(balanceFont.pointSize() - 0.5);
    }
    gfx::AttributedText balance(balanceText, {balanceFont, gfx::Color::black()});
    balance.setColor(kMineHeadOrange, {0, 5});
    balanceLable->setAttributedText(balance);

    // The dorlo count is the session's: the member record the page hands in may be older.
    auto stored = DataStore::getCurMember();
    dorloLable->setFont(small);
    dorloLable->setFrame({w - 80, 35, 80, 20});
    dorloLable->setText(":" + std::to_string(stored ? stored->member_ava_dorlo : member.member_ava_dorlo));
    auto dorlo = ui::makeView<ui::ImageView>({w - 108, 35, 25, 20});
    dorlo->setImage(gfx::Image::named("mine_dorlo.png"));
    insertSubviewBelow(dorlo, balanceButton);
    auto usable = ui::makeView<ui::Label>({w - 140, 35, 33, 20});
    usable->setFont(small);
    usable->setText("可用");
    usable->setTextColor(kMineHeadOrange);
    insertSubviewBelow(usable, balanceButton);
}

void MineHeadView::fillVisitor() {
    double w = frame().size.width;
    loginTripLable->setFrame({0, 0, w, 30});
    loginTripLable->setText("还没有登录~");
    loginTripLable->setTextAlignment(gfx::TextAlignment::Center);
    loginTripLable->setFont(gfx::Font::system(16));
    loginTripLable->setTextColor(gfx::Color::fromWhite(0.675));
    loginButton->setFrame({(w - 55) / 2, 30, 55, 26});
}

void MineHeadView::updateVideo(const std::string& video, const std::string& quan) {
    videoButton->updateName(video);
    quanButton->updateName(quan);
}
