#include "app/seller/QivPublishProductViewController.hpp"

#include <cstdio>

#include "app/foundation/DVUtils.hpp"
#include "app/model/CartModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/PublishModel.hpp"
#include "app/model/StoreModel.hpp"
#include "app/seller/QivOnSellClothingViewController.hpp"
#include "app/seller/QivOnSellVideoViewController.hpp"
#include "app/seller/SellerSteps.hpp"
#include "app/shell/QivLoginViewController.hpp"
#include "app/widgets/CartBadge.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"

namespace {

const gfx::Color kEarlierInk = gfx::Color::fromRGB(53, 53, 53);

double earlierWidth() { return ui::Screen::mainScreen().bounds().width(); }

// "  %d" on a screen exactly 375 wide, "%d" on any other.
std::string earlierCount(int count) {
    char text[24];
    std::snprintf(text, sizeof text, earlierWidth() == 375 ? "  %d" : "%d", count);
    return text;
}


}  // namespace

void QivPublishProductViewController::viewDidLoad() {
    setTitle("发布类别");
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivPublishProductViewController>(), &QivPublishProductViewController::buttonClickEvent)));
    setRightButton();
    buildScene();
}

void QivPublishProductViewController::buildScene() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::fromRGB(242, 242, 242));
    const double W = earlierWidth(), b = (W - 20) / 3;
    atcScrollV = ui::makeView<ui::ScrollView>({0, 0, W, root->frame().size.height});
    root->addSubview(atcScrollV);
    auto strip = ui::makeView<ui::View>({0, 64, W, 107});
    strip->setBackgroundColor(gfx::Color::white());
    atcScrollV->addSubview(strip);
    auto self = weakSelf<QivPublishProductViewController>();
    struct Entry {
        std::shared_ptr<ui::Button>* button;
        std::shared_ptr<ui::ImageView>* image;
        std::shared_ptr<ui::Label>* label;
        double x, width, imageX, labelX;
        const char* icon;
        const char* title;
        void (QivPublishProductViewController::*action)();
    };
    const Entry entries[] = {
        {&drawBtn, &drawImg, &drawLabel, 10, b - 1, b / 2 + 11, b / 2 + 10, "publish_Draw.png", "上传绘画",
         &QivPublishProductViewController::PublishImageBTNClick},
        {&videoBtn, &videoImg, &videlLabel, b + 10, b - 1, W / 2 + 1, W / 2, "publish_Video.png", "上传影像",
         &QivPublishProductViewController::PublishVideoBTNClick},
        {&clotingBtn, &clotingImg, &clothingLabel, 2 * b + 10, b, b + W / 2 + 1, b + W / 2, "publish_YC.png",
         "上传原创", &QivPublishProductViewController::PublishClothBTNClick},
    };
    for (const auto& e : entries) {
        *e.button = ui::makeView<ui::Button>({e.x, 74, e.width, 87});
        (*e.button)->addAction(base::bind(self, e.action), ui::ControlEvents::TouchUpInside);
        atcScrollV->addSubview(*e.button);
        *e.image = ui::makeView<ui::ImageView>({0, 0, 50, 40});
        (*e.image)->setImage(gfx::Image::named(e.icon));
        (*e.image)->setCenter({e.imageX, 105});
        (*e.image)->setUserInteractionEnabled(false);
        atcScrollV->addSubview(*e.image);
        *e.label = ui::makeView<ui::Label>({0, 0, b, 20});
        (*e.label)->setText(e.title);
        (*e.label)->setFont(gfx::Font::system(14));
        (*e.label)->setTextColor(kEarlierInk);
        (*e.label)->setTextAlignment(gfx::TextAlignment::Center);
        (*e.label)->setCenter({e.labelX, 143});
        atcScrollV->addSubview(*e.label);
    }
    for (double x : {b + 9, 2 * b + 9}) {
        auto rule = ui::makeView<ui::View>({x, 74, 1, 87});
        rule->setBackgroundColor(gfx::Color::lightGray());
        atcScrollV->addSubview(rule);
    }
    onsellDrawNumLabel = counterRow(181, "在售绘画", &QivPublishProductViewController::MyImagesBtnClick);
    onsellVideoNumLabel = counterRow(226, "在售影像", &QivPublishProductViewController::MyVideosBtnClick);
    onsellClothingNumLabel = counterRow(271, "在售原创", &QivPublishProductViewController::MyClothesBtnClick);
    orderManageNumLabel = counterRow(326, "订单管理", &QivPublishProductViewController::MyOrderBtnClick);
    RefundNumLabel = counterRow(371, "退款管理", &QivPublishProductViewController::MyRefoundBtnClick);
    const bool centred = W == 375 || W == 414;
    for (const auto& label : {onsellDrawNumLabel, onsellVideoNumLabel, onsellClothingNumLabel, orderManageNumLabel,
                              RefundNumLabel}) {
        label->setTextAlignment(centred ? gfx::TextAlignment::Center : gfx::TextAlignment::Right);
    }
}

std::shared_ptr<ui::Label> QivPublishProductViewController::counterRow(
    double y, const char* title, void (QivPublishProductViewController::*action)()) {
    const double W = earlierWidth();
    auto row = ui::makeView<ui::Button>({0, y, W, 44});
    row->setBackgroundColor(gfx::Color::white());
    row->addAction(base::bind(weakSelf<QivPublishProductViewController>(), action), ui::ControlEvents::TouchUpInside);
    auto name = ui::makeView<ui::Label>({15, 0, 120, 44});
    name->setText(title);
    name->setFont(gfx::Font::system(15));
    name->setTextColor(kEarlierInk);
    row->addSubview(name);
    auto count = ui::makeView<ui::Label>({W - 110, 0, 80, 44});
    count->setFont(gfx::Font::system(15));
    count->setTextColor(gfx::Color::fromRGB(101, 200, 208));
    row->addSubview(count);
    auto arrow = ui::makeView<ui::ImageView>({W - 22, 15, 9, 15});
    arrow->setImage(gfx::Image::named("publist_arrow"));
    row->addSubview(arrow);
    atcScrollV->addSubview(row);
    return count;
}

void QivPublishProductViewController::setRightButton() {
    auto holder = ui::makeView<ui::View>({0, 0, 55, 25});
    auto cart = ui::makeView<ui::Button>({30, 0, 25, 25});
    cart->setImage(gfx::Image::named("home_cart.png"), ui::ControlState::Normal);
    cart->addAction(base::bind(weakSelf<QivPublishProductViewController>(), &QivPublishProductViewController::jumpToShopcat),
                    ui::ControlEvents::TouchUpInside);
    tipsLabel = ui::makeView<ui::Label>({19, -3, 12, 12});
    tipsLabel->setText("0");
    tipsLabel->setFont(gfx::Font::system(8));
    tipsLabel->setTextAlignment(gfx::TextAlignment::Center);
    tipsLabel->setTextColor(gfx::Color::white());
    tipsLabel->setBackgroundColor(gfx::Color(94 / 255.0, 185 / 255.0, 192 / 255.0));
    tipsLabel->layer()->setCornerRadius(6);
    tipsLabel->setClipsToBounds(true);
    tipsLabel->setHidden(true);
    cart->addSubview(tipsLabel);
    holder->addSubview(cart);
    auto item = std::make_shared<ui::BarButtonItem>();
    item->initWithCustomView(holder);
    navigationItem()->setRightBarButtonItem(item);
}

void QivPublishProductViewController::viewWillAppear(bool) {
    requestCounters();
    if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(true);
    requestCart();
}

void QivPublishProductViewController::viewWillDisappear(bool) {
    setHidesBottomBarWhenPushed(false);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void QivPublishProductViewController::requestCounters() {
    auto member = DataStore::getCurMember();
    const auto labels = {onsellDrawNumLabel, onsellVideoNumLabel, onsellClothingNumLabel, orderManageNumLabel,
                         RefundNumLabel};
    if (!member) {
        for (const auto& label : labels) label->setText(earlierCount(0));
        return;
    }
    PublishModel::member_onsell_countWithkey(
        member->key, {},
        base::bind(weakSelf<QivPublishProductViewController>(),
                   [](QivPublishProductViewController& s, const std::shared_ptr<PublishModel>& counts) {
                       if (!counts) return;
                       s.onsellDrawNumLabel->setText(earlierCount(counts->online_paints));
                       s.onsellVideoNumLabel->setText(earlierCount(counts->online_videos));
                       s.onsellClothingNumLabel->setText(earlierCount(counts->online_clothes));
                       s.orderManageNumLabel->setText(earlierCount(counts->delivery));
                       s.RefundNumLabel->setText(earlierCount(counts->refund));
                   }),
        {});
}

void QivPublishProductViewController::requestCart() { cart_badge::load(tipsLabel); }

bool QivPublishProductViewController::isLogin() {
    if (DataStore::isLogin()) return true;
    pushScreen(*this, ui::makeController<QivLoginViewController>());
    return false;
}

bool QivPublishProductViewController::isVip() const { return SellerSteps::isVip(); }

void QivPublishProductViewController::PublishImageBTNClick() { publish(&QivPublishProductViewController::PublishImageBTNClick); }
void QivPublishProductViewController::PublishVideoBTNClick() { publish(&QivPublishProductViewController::PublishVideoBTNClick); }
void QivPublishProductViewController::PublishClothBTNClick() { publish(&QivPublishProductViewController::PublishClothBTNClick); }

void QivPublishProductViewController::publish(void (QivPublishProductViewController::*entry)()) {
    if (!isLogin()) return;
    if (isVip()) {
        selectClassesVc = ui::makeController<QivClassSelectViewController>();
        pushScreen(*this, selectClassesVc);
        return;
    }
    // Verified by the refresh: the same entry goes on at once.
    SellerSteps::refreshVerification(
        weakSelf<ui::ViewController>(),
        base::bind(weakSelf<QivPublishProductViewController>(),
                   [entry](QivPublishProductViewController& s) { (s.*entry)(); }));
}

void QivPublishProductViewController::MyOrderBtnClick() {
    if (!isLogin()) return;
    SellerSteps::openHidingTabBar(*this, ScreenDirectory::shared().sellerOrders());
}

void QivPublishProductViewController::MyRefoundBtnClick() {
    if (!isLogin()) return;
    SellerSteps::openHidingTabBar(*this, ScreenDirectory::shared().sellerRefunds());
}

void QivPublishProductViewController::MyImagesBtnClick() {
    if (!isLogin()) return;
    MyImagesvc = ui::makeController<QivPublishSellDrawViewController>();
    pushScreen(*this, MyImagesvc);
}

void QivPublishProductViewController::MyVideosBtnClick() {
    if (!isLogin()) return;
    pushScreen(*this, ui::makeController<QivOnSellVideoViewController>());
}

void QivPublishProductViewController::MyClothesBtnClick() {
    if (!isLogin()) return;
    pushScreen(*this, ui::makeController<QivOnSellClothingViewController>());
}

void QivPublishProductViewController::jumpToShopcat() {
    if (!isLogin()) return;
    cartVc = ScreenDirectory::shared().cart();
    pushScreen(*this, cartVc);
}

void QivPublishProductViewController::buttonClickEvent() { popScreen(*this); }
