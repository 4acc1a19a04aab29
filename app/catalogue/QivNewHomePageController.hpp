#pragma once
// The home page, first screen of the "首页" tab (storyboard "HomePage", scene
// "NewHomePage") and the one tab that needs no member. It loads the home
// record and hands its lists to the page's sections, draws its own top bar with
// the cart and its badge, and opens the catalogue: goods, search, the lists by
// kind, exhibitions, the VR hall, the play hall, bulletins, member pages and
// the cart.

#include <memory>
#include <optional>

#include "app/catalogue/QivActivityListView.hpp"
#include "app/catalogue/QivArtistListView.hpp"
#include "app/catalogue/QivGoodsListClothesView.hpp"
#include "app/catalogue/QivGoodsListNotpopView.hpp"
#include "app/catalogue/QivGoodsListPaintingsView.hpp"
#include "app/catalogue/QivGoodsListPopView.hpp"
#include "app/catalogue/QivGoodsListVideosView.hpp"
#include "app/catalogue/QivNoticeListView.hpp"
#include "app/model/HomeModel.hpp"
#include "app/widgets/AutoContentSizeScrollView.hpp"
#include "app/widgets/LinerLayoutVIew.hpp"
#include "platform/base/Error.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ViewController.hpp"

class QivNewHomePageController : public ui::ViewController {
public:
    static constexpr double kTopBarHeight = 64;
    static constexpr double kSearchRowHeight = 48;
    static constexpr const char* kLoadingText = "数据加载中...";

    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void onClickSearch();
    void onClickShopCartBtn();
    void paintingBtnClick();
    void vedioBtnClick();
    void yuanchuangBtnClick();
    void playingBtnClick();
    void vrBtnClick();

    // True with a member signed in; otherwise presents the login screen.
    bool isLogin();
    // Asks for the home record and feeds the sections (also the pull-down's action).
    void doMainAffair();
    // Asks for the cart and updates the badge.
    void requestCartNum();

    std::shared_ptr<ui::View> navView;
    std::shared_ptr<ui::Label> tipsLabel;
    HomeModelPtr homeModel;
    std::shared_ptr<AutoContentSizeScrollView> mainScrollView;
    std::shared_ptr<LinerLayoutVIew> linerLyoutView;
    std::shared_ptr<ui::View> searchView;
    std::shared_ptr<QivActivityListView> activityListView;
    std::shared_ptr<QivGoodsListPopView> goodsListPopView;
    std::shared_ptr<QivNoticeListView> noticeListView;
    std::shared_ptr<QivArtistListView> artistListView;
    std::shared_ptr<QivGoodsListPaintingsView> goodsListPaintingsView;
    std::shared_ptr<QivGoodsListVideosView> goodsListVideosView;
    std::shared_ptr<QivGoodsListClothesView> goodsListClothesView;
    std::shared_ptr<QivGoodsListNotpopView> goodsListNotPopView;
    std::weak_ptr<ui::View> playingView, vrExhibitionView, paintingView, vedioView, yuanchuangView;

private:
    void buildPage();
    void wireSections();
    void buildTopBar();
    void didLoadHome(const HomeModelPtr& home);
    void didFailHome(const base::Error& error);
    void push(const std::shared_ptr<ui::ViewController>& screen);
    // Without a category the detail keeps its own default.
    void openGoods(const GoodsModelPtr& goods, std::optional<int> categoryType);
    // The goods detail with the category of a first-level class (1, 2, 3);
    // any other class leaves the detail's own default.
    void openGoodsOfClass(const GoodsModelPtr& goods, int gc_id_1);
};
