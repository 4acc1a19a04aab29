#pragma once
// The one screen of a single goods: a painting, an original or an art video.
// Every goods tile, list row and feed image opens it. It loads the goods' full
// record by its category and shows it as a table whose header holds the
// seller, the goods pictures, the action bar (forward, share, praise, dislike,
// favorite), the goods section with the presale countdown and the buying
// buttons, and the introduction; the rows are the evaluations. A cart button
// with a count badge sits in the navigation bar. Each part of the header is a
// section object of its own (PaintDetailPictures, PaintDetailActionBar,
// PaintDetailBuying, PaintDetailEvaluations); the screen assembles them and
// serves them as their PaintDetailHost.
//
//   auto detail = std::make_shared<QivPaintDetailViewController>();
//   detail->init();
//   detail->goods = goods;                  // only its goods_id is needed
//   detail->categoryType = goods->gc_id_1 - 1;
//   detail->setHidesBottomBarWhenPushed(true);
//   navigationController()->pushViewController(detail, true);

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/catalogue/PaintDetailActionBar.hpp"
#include "app/catalogue/PaintDetailBuying.hpp"
#include "app/catalogue/PaintDetailEvaluations.hpp"
#include "app/catalogue/PaintDetailHost.hpp"
#include "app/catalogue/PaintDetailPictures.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {
class ImageView;
class Label;
class ScrollView;
}  // namespace ui
class myButton;

class QivPaintDetailViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public PaintDetailHost {
  public:
    // Which detail to load.
    enum Category {
        kPainting = PaintDetailBuying::kPainting,
        kVideo = PaintDetailBuying::kVideo,
        kOriginal = PaintDetailBuying::kOriginal
    };
    // Tags of the header's parts.
    static constexpr int kActionBarTag = PaintDetailActionBar::kTag;
    static constexpr int kGoodsSectionTag = PaintDetailBuying::kSectionTag;
    static constexpr int kBuyNowTag = PaintDetailBuying::kBuyNowTag;
    static constexpr int kAddToCartTag = PaintDetailBuying::kAddToCartTag;
    static constexpr int kCountdownTag = PaintDetailBuying::kCountdownTag;
    static constexpr int kFirstImageTag = PaintDetailPictures::kFirstImageTag;
    static constexpr int kCartButtonTag = 10;
    static constexpr double kSellerRowHeight = PaintDetailPictures::kTop;
    static constexpr double kVideoFramesHeight = PaintDetailBuying::kVideoFramesHeight;
    // Over the empty table when the goods could not be loaded.
    static constexpr const char* kLoadFailedText = "加载失败，下拉重试";

    // --- Set by the screen that opens it, before the push.
    // The goods to show; replaced by the loaded record after the first load.
    GoodsModelPtr goods;
    // 0 painting, 1 video, 2 original (a goods class id minus 1); any other loads nothing.
    int categoryType = kPainting;
    // 1 when opened from a video list: the goods section adds the video frames.
    int isVedio = 0;
    // 1 when the goods is shown as an exhibition work.
    int intoHome = 0;

    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Loads (or reloads) the detail by category.
    void loadData();
    // The cart count of the signed-in member, onto the badge.
    void requestCartNum();
    void shoppingButtonClicked();
    void backButtonClicked();
    // Pushes the member's main page of the seller.
    void intoUser();
    // True when a member is signed in; otherwise pushes the login screen.
    bool isLogin();

    // --- What the screen shows (read by its tests).
    const GoodsModelPtr& resaultGoods() const { return resaultGoods_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::View>& tableViewHeader() const { return tableViewHeader_; }
    // The column of goods pictures.
    std::shared_ptr<ui::ScrollView> imageColumn() const { return pictures_ ? pictures_->column() : nullptr; }
    // The picture views that have arrived, top to bottom.
    std::vector<std::shared_ptr<ui::ImageView>> headerImageViews() const;
    // The cart badge: the pieces in the cart, hidden while that count is unknown.
    const std::shared_ptr<ui::Label>& tipsLabel() const { return tipsLabel_; }
    std::shared_ptr<ui::Label> timeLabel() const { return buying_ ? buying_->timeLabel() : nullptr; }
    // The counters of the action bar: forward, share, praise, dislike, favorite.
    std::shared_ptr<ui::Label> actionCounter(int index) const;
    std::shared_ptr<myButton> actionButton(int index) const;
    std::shared_ptr<ui::ScrollView> videoFrames() const { return buying_ ? buying_->videoFrames() : nullptr; }
    bool presaleOver() const { return buying_ && buying_->presaleOver(); }
    bool countdownRunning() const { return buying_ && buying_->countdownRunning(); }
    // The header's height: the bottom of the evaluation tabs.
    double tablHeatherMaxH() const { return tablHeatherMaxH_; }
    bool buyingNow() const { return buying_ && buying_->buyingNow(); }

    // The evaluations of one tab in place of those shown: 3 praise, 4 complaints, 2 buyers'.
    void getEvaluationData(int type);
    // Opens the writing of an evaluation; the detail loads again when it is left.
    void replay();
    std::shared_ptr<myButton> evaluationTab(int position) const;

    // ui::TableViewDataSource and delegate: one row per evaluation and a row of buttons.
    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForFooterInSection(ui::TableView&, int) override { return 12; }
    std::shared_ptr<ui::View> tableView_viewForFooterInSection(ui::TableView&, int) override;

  private:
    // PaintDetailHost
    bool requireLogin() override { return isLogin(); }
    void pushScreen(const std::shared_ptr<ui::ViewController>& screen) override;
    std::shared_ptr<ui::ViewController> presenter() override {
        return sharedSelf<QivPaintDetailViewController>();
    }
    // "提交中..." over the table while an action's request is out.
    void onPushing() override;
    void onPushed() override;
    void showText(const std::string& text) override;
    void showTextOverTable(const std::string& text) override;
    void reloadDetail() override { loadData(); }
    void rebuildDetail() override;
    void reloadRows() override;
    void addedToCart() override;

    void makeSections();
    void createNavBar();
    // "数据加载中..." over the view while the detail loads.
    void onDetailLoading();
    void onDetailLoaded();
    void detailDidLoad(const GoodsModelPtr& loaded);
    void detailDidFail(const base::Error& error);

    void createTableView();
    void headerRefresh();
    void createPersonMessageUI();
    // The column of pictures, with the action bar and the goods section
    // under it; the pictures start loading.
    void createScrollView();
    // Each arriving picture: the column stacked again and the header rebuilt
    // around it.
    void relayoutHeardview();
    // Under the seller row: the column, the action bar and the goods section
    // down to the evaluation tabs, installed as the table's header.
    void buildHeader();
    void createFunctionButton();
    // The goods section under the action bar, then the introduction and the
    // evaluation tabs; the header takes its height and goes into the table.
    void createBuyAndproduct();
    void showPhoto();
    double createIntroduction(double top);

    GoodsModelPtr resaultGoods_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> tableViewHeader_;
    std::shared_ptr<ui::Label> tipsLabel_;
    double tablHeatherMaxH_ = 0;

    std::shared_ptr<PaintDetailPictures> pictures_;
    std::shared_ptr<PaintDetailActionBar> actionBar_;
    std::shared_ptr<PaintDetailBuying> buying_;
    std::shared_ptr<PaintDetailEvaluations> evaluations_;
};
