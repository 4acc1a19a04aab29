#include "app/catalogue/QivNewHomePageController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/catalogue/AddViewController.hpp"
#include "app/catalogue/QivBulletinDetailViewController.hpp"
#include "app/catalogue/QivBulletinViewController.hpp"
#include "app/catalogue/QivNewVrViewController.hpp"
#include "app/catalogue/QivOriginalListViewController.hpp"
#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/catalogue/QivPaintingsListViewController.hpp"
#include "app/catalogue/QivPrefaceViewController.hpp"
#include "app/catalogue/QivSearchViewController.hpp"
#include "app/checkout/QIVCartViewController.hpp"
#include "app/members/QivUserMainViewController.hpp"
#include "app/model/CartModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/StoreModel.hpp"
#include "app/shell/QivLoginViewController.hpp"
#include "app/widgets/CartBadge.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"

namespace {

constexpr double kHomeErrorSeconds = 1.5;
const gfx::Color kHomeBarGrey = gfx::Color::fromRGB(125, 125, 125);
const gfx::Color kHomeBadgeColor = gfx::Color::fromRGB(94, 185, 192);
const gfx::Color kHomePageGrey = gfx::Color::fromRGB(240, 240, 242);

struct HomeTile {
    const char* title;
    const char* subtitle;
    gfx::Color color;
    bool trailingGap;
    void (QivNewHomePageController::*action)();
};

// One entry tile: a coloured card with its name, the whole tile a button.
std::shared_ptr<ui::View> homeTileView(const HomeTile& tile, double y, double width, double height,
                                       const std::shared_ptr<QivNewHomePageController>& target) {
    auto view = ui::makeView({0, y, width, height});
    view->setTag(kLayoutParticipantTag);
    view->setBackgroundColor(kHomePageGrey);
    const double cardHeight = height - (tile.trailingGap ? 7 : 0) - 10;
    auto card = ui::makeView({10, 10, width - 20, cardHeight});
    card->setBackgroundColor(tile.color);
    card->layer()->setCornerRadius(6);
    card->setClipsToBounds(true);
    view->addSubview(card);
    auto ring = ui::makeView({width - 150, cardHeight - 110, 170, 170});
    ring->setBackgroundColor(gfx::Color::white().withAlpha(0.15));
    ring->layer()->setCornerRadius(85);
    card->addSubview(ring);
    auto title = ui::makeView<ui::Label>({22, cardHeight / 2 - 34, width - 60, 40});
    title->setText(tile.title);
    title->setFont(gfx::Font::boldSystem(28));
    title->setTextColor(gfx::Color::white());
    card->addSubview(title);
    auto subtitle = ui::makeView<ui::Label>({22, cardHeight / 2 + 8, width - 60, 22});
    subtitle->setText(tile.subtitle);
    subtitle->setFont(gfx::Font::system(14));
    subtitle->setTextColor(gfx::Color::white().withAlpha(0.9));
    card->addSubview(subtitle);
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, width, height});
    button->addTarget(target, tile.action, ui::ControlEvents::TouchUpInside);
    view->addSubview(button);
    return view;
}

}  // namespace

void QivNewHomePageController::init() {
    ui::ViewController::init();
    setTitle("首页");
    // The page lies under a bar of its own: nothing may shift it.
    setAutomaticallyAdjustsScrollViewInsets(false);
}

void QivNewHomePageController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    buildPage();
    wireSections();
    buildTopBar();
    doMainAffair();
    mainScrollView->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock(
        base::bind(weakSelf<QivNewHomePageController>(), &QivNewHomePageController::doMainAffair)));
}

void QivNewHomePageController::buildPage() {
    const auto screen = ui::Screen::mainScreen().bounds();
    const double w = screen.width();
    mainScrollView = ui::makeView<AutoContentSizeScrollView>(
        {0, kTopBarHeight, w, screen.height() - kTopBarHeight - 49});
    mainScrollView->setBackgroundColor(kHomePageGrey);
    mainScrollView->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(mainScrollView);
    linerLyoutView = ui::makeView<LinerLayoutVIew>({0, 0, w, 0});
    linerLyoutView->setTag(kLayoutParticipantTag);
    linerLyoutView->setBackgroundColor(kHomePageGrey);

    double y = 0;
    auto stack = [&](const std::shared_ptr<ui::View>& section, double height) {
        section->setTag(kLayoutParticipantTag);
        section->setFrame({0, y, w, height});
        linerLyoutView->addSubview(section);
        y += height;
    };
    auto self = sharedSelf<QivNewHomePageController>();

    searchView = ui::makeView();
    searchView->setBackgroundColor(gfx::Color::white());
    auto field = ui::makeView<ui::Label>({12, 8, w - 24, 32});
    field->setText("    搜索作品、艺术家");
    field->setFont(gfx::Font::system(14));
    field->setTextColor(gfx::Color::fromRGB(160, 160, 163));
    field->setBackgroundColor(kHomePageGrey);
    field->layer()->setCornerRadius(16);
    field->setClipsToBounds(true);
    searchView->addSubview(field);
    auto searchButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    searchButton->setFrame({0, 0, w, kSearchRowHeight});
    searchButton->addTarget(self, &QivNewHomePageController::onClickSearch, ui::ControlEvents::TouchUpInside);
    searchView->addSubview(searchButton);
    stack(searchView, kSearchRowHeight);

    const double tileHeight = w * 0.5731707f;
    auto tile = [&](const HomeTile& t, std::weak_ptr<ui::View>& outlet) {
        const double height = tileHeight + (t.trailingGap ? 7 : 0);
        auto view = homeTileView(t, y, w, height, self);
        outlet = view;
        stack(view, height);
    };

    activityListView = ui::makeView<QivActivityListView>({0, 0, w, 1});
    stack(activityListView, w * 0.652f + QivActivityListView::kHeaderHeight);
    goodsListPopView = ui::makeView<QivGoodsListPopView>({0, 0, w, 1});
    stack(goodsListPopView, 207);
    tile({"直播大厅", "艺术家正在直播", gfx::Color::fromRGB(232, 104, 96), true,
          &QivNewHomePageController::playingBtnClick},
         playingView);
    noticeListView = ui::makeView<QivNoticeListView>({0, 0, w, 1});
    stack(noticeListView, QivNoticeListView::kChromeHeight);
    tile({"VR展厅", "身临其境看展览", gfx::Color::fromRGB(92, 122, 204), true, &QivNewHomePageController::vrBtnClick},
         vrExhibitionView);
    artistListView = ui::makeView<QivArtistListView>({0, 0, w, 1});
    stack(artistListView, QivArtistListView::kSectionHeight);
    tile({"书画", "名家书画 · 真迹直售", gfx::Color::fromRGB(101, 180, 186), true,
          &QivNewHomePageController::paintingBtnClick},
         paintingView);
    tile({"视频", "艺术课堂与创作纪录", gfx::Color::fromRGB(226, 160, 70), true,
          &QivNewHomePageController::vedioBtnClick},
         vedioView);
    tile({"原创", "艺术衍生 · 原创服饰", gfx::Color::fromRGB(156, 118, 190), false,
          &QivNewHomePageController::yuanchuangBtnClick},
         yuanchuangView);
    goodsListPaintingsView = ui::makeView<QivGoodsListPaintingsView>({0, 0, w, 1});
    stack(goodsListPaintingsView, 197);
    goodsListVideosView = ui::makeView<QivGoodsListVideosView>({0, 0, w, 1});
    stack(goodsListVideosView, 197);
    goodsListClothesView = ui::makeView<QivGoodsListClothesView>({0, 0, w, 1});
    stack(goodsListClothesView, 197);
    goodsListNotPopView = ui::makeView<QivGoodsListNotpopView>({0, 0, w, 1});
    stack(goodsListNotPopView, 197);

    mainScrollView->addSubview(linerLyoutView);
    linerLyoutView->layoutSubviews();
    mainScrollView->layoutSubviews();
}

void QivNewHomePageController::wireSections() {
    auto self = weakSelf<QivNewHomePageController>();
    auto withSelf = [self](auto f) { return base::bind(self, std::move(f)); };
    activityListView->onClickActivityHeaderCallBack = withSelf([](QivNewHomePageController& page, const auto&) {
        auto pager = std::make_shared<AddViewController>();
        pager->init();
        pager->intoHome = 1;
        page.push(pager);
    });
    activityListView->onClickActivityModelCallBack =
        withSelf([](QivNewHomePageController& page, const ActivityModelPtr& activity) {
            auto preface = std::make_shared<QivPrefaceViewController>();
            preface->init();
            preface->activityModel = activity;
            page.push(preface);
        });
    noticeListView->onClickHeaderCallBack = withSelf([](QivNewHomePageController& page, const auto&) {
        auto list = std::make_shared<QivBulletinViewController>();
        list->init();
        page.push(list);
    });
    noticeListView->onClickNoticeCallBack =
        withSelf([](QivNewHomePageController& page, const ArticleModelPtr& article) {
            auto detail = std::make_shared<QivBulletinDetailViewController>();
            detail->init();
            detail->model = article;
            page.push(detail);
        });
    artistListView->onClickMemberModelCallBack =
        withSelf([](QivNewHomePageController& page, const MemberModelPtr& member) {
            auto main = std::make_shared<QivUserMainViewController>();
            main->initWithMemberId(member->member_id);
            page.push(main);
        });
    QivGoodsListView::ModelCallBack byClass =
        withSelf([](QivNewHomePageController& page, const GoodsModelPtr& goods, int gc_id_1) {
            page.openGoodsOfClass(goods, gc_id_1);
        });
    goodsListPopView->onClickModelCallBack = byClass;
    goodsListNotPopView->onClickModelCallBack = byClass;
    goodsListPaintingsView->onClickModelCallBack =
        withSelf([](QivNewHomePageController& page, const GoodsModelPtr& goods, int) { page.openGoods(goods, 0); });
    goodsListVideosView->onClickModelCallBack =
        withSelf([](QivNewHomePageController& page, const GoodsModelPtr& goods, int) { page.openGoods(goods, 1); });
    goodsListVideosView->onClickHeaderCallBack =
        withSelf([](QivNewHomePageController& page, const auto&) { page.vedioBtnClick(); });
    goodsListClothesView->onClickModelCallBack =
        withSelf([](QivNewHomePageController& page, const GoodsModelPtr& goods, int) { page.openGoods(goods, 2); });
    goodsListClothesView->onClickHeaderCallBack =
        withSelf([](QivNewHomePageController& page, const auto&) { page.yuanchuangBtnClick(); });
}

void QivNewHomePageController::buildTopBar() {
    const double w = ui::Screen::mainScreen().bounds().width();
    navView = ui::makeView({0, 0, w, kTopBarHeight});
    navView->setBackgroundColor(kHomeBarGrey);
    view()->addSubview(navView);

    auto title = ui::makeView<ui::Label>({w / 2 - 50, 42 - 15, 100, 30});
    title->setText("Kovi");
    title->setTextColor(gfx::Color::white());
    title->setFont(gfx::Font::boldSystem(17));
    title->setTextAlignment(gfx::TextAlignment::Center);
    navView->addSubview(title);

    auto cartIcon = ui::Button::buttonWithType(ui::ButtonType::Custom);
    cartIcon->setFrame({w - 46, 30, 25, 25});
    cartIcon->setImage(gfx::Image::named("home_cart"), ui::ControlState::Normal);
    navView->addSubview(cartIcon);

    auto cartArea = ui::Button::buttonWithType(ui::ButtonType::Custom);
    cartArea->setFrame({w - 63, 35, 65, 30});
    cartArea->addTarget(sharedSelf<QivNewHomePageController>(), &QivNewHomePageController::onClickShopCartBtn,
                        ui::ControlEvents::TouchUpInside);
    navView->addSubview(cartArea);

    tipsLabel = ui::makeView<ui::Label>({w - 26, 27, 12, 12});
    tipsLabel->setText("0");
    tipsLabel->setTextColor(gfx::Color::white());
    tipsLabel->setFont(gfx::Font::system(8));
    tipsLabel->setTextAlignment(gfx::TextAlignment::Center);
    tipsLabel->setBackgroundColor(kHomeBadgeColor);
    tipsLabel->layer()->setCornerRadius(6);
    tipsLabel->setClipsToBounds(true);
    tipsLabel->setHidden(true);
    navView->addSubview(tipsLabel);
}

void QivNewHomePageController::viewWillAppear(bool) {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
    setAutomaticallyAdjustsScrollViewInsets(false);
    requestCartNum();
    double tabBarHeight = 49;
    if (auto tabs = tabBarController()) {
        tabs->tabBar()->setHidden(false);
        tabBarHeight = tabs->tabBar()->frame().height();
    }
    const auto screen = ui::Screen::mainScreen().bounds();
    mainScrollView->setFrame(
        {0, kTopBarHeight, screen.width(), screen.height() - kTopBarHeight - tabBarHeight});
}

void QivNewHomePageController::viewDidAppear(bool) {
    if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(false);
}

void QivNewHomePageController::doMainAffair() {
    auto self = weakSelf<QivNewHomePageController>();
    // The first time, the pictures are fetched from the reply where it
    // arrives: at start the main thread is still launching or opening the
    // window, and they then reach the first frame. A reload finds them cached.
    std::function<void(const HomeModel&)> fetchPictures;
    if (!homeModel) {
        fetchPictures = [prefetch = ui::ImageDownloader::shared().prefetcher()](const HomeModel& home) {
            prefetch(home.pictureAddresses());
        };
    }
    HomeModel::gethome_page(RequestHUD::indicator(self, kLoadingText),
                            RequestHUD::hidingIndicator(self, &QivNewHomePageController::didLoadHome),
                            RequestHUD::failureText(self, &QivNewHomePageController::didFailHome, kHomeErrorSeconds),
                            std::move(fetchPictures));
}

void QivNewHomePageController::didLoadHome(const HomeModelPtr& home) {
    mainScrollView->refreshHeader()->endRefreshing();
    homeModel = home;
    activityListView->loadlCellData(home->activityList);
    goodsListPopView->loadlCellData(home->goods_list_pop);
    noticeListView->loadlCellData(home->notice_list);
    auto notices = noticeListView->frame();
    notices.size.height = QivNoticeListView::heightForCellWithData(home->notice_list);
    noticeListView->setFrame(notices);
    artistListView->loadlCellData(home->artist_list);
    goodsListPaintingsView->loadlCellData(home->goods_list_paintings);
    goodsListVideosView->loadlCellData(home->goods_list_videos);
    goodsListClothesView->loadlCellData(home->goods_list_clothes);
    goodsListNotPopView->loadlCellData(home->goods_list_notpop);
}

void QivNewHomePageController::didFailHome(const base::Error&) { mainScrollView->refreshHeader()->endRefreshing(); }

void QivNewHomePageController::requestCartNum() { cart_badge::load(tipsLabel); }

bool QivNewHomePageController::isLogin() {
    return QivLoginViewController::signedInOrLogin(*this);
}

void QivNewHomePageController::push(const std::shared_ptr<ui::ViewController>& screen) {
    if (!screen) return;
    auto nav = navigationController();
    if (!nav) return;
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
}

void QivNewHomePageController::openGoods(const GoodsModelPtr& goods, std::optional<int> categoryType) {
    auto detail = std::make_shared<QivPaintDetailViewController>();
    detail->init();
    detail->goods = goods;
    if (categoryType) detail->categoryType = *categoryType;
    push(detail);
}

void QivNewHomePageController::openGoodsOfClass(const GoodsModelPtr& goods, int gc_id_1) {
    openGoods(goods, gc_id_1 >= 1 && gc_id_1 <= 3 ? std::optional(gc_id_1 - 1) : std::nullopt);
}

void QivNewHomePageController::onClickSearch() {
    auto search = std::make_shared<QivSearchViewController>();
    search->init();
    push(search);
}

void QivNewHomePageController::paintingBtnClick() {
    auto list = std::make_shared<QivPaintingsListViewController>();
    list->init();
    list->gc_id = 1;
    push(list);
}

void QivNewHomePageController::vedioBtnClick() {
    push(ScreenDirectory::shared().videoList(2));
}

void QivNewHomePageController::yuanchuangBtnClick() {
    auto list = std::make_shared<QivOriginalListViewController>();
    list->init();
    list->gc_id = 3;
    push(list);
}

void QivNewHomePageController::vrBtnClick() {
    auto vr = std::make_shared<QivNewVrViewController>();
    vr->init();
    push(vr);
}

void QivNewHomePageController::playingBtnClick() {
    if (!isLogin()) return;
    push(ScreenDirectory::shared().playHall());
}

void QivNewHomePageController::onClickShopCartBtn() {
    if (!isLogin()) return;
    push(QIVCartViewController::shareCartVC());
}
