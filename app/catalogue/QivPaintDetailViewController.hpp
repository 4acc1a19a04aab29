#pragma once
// The one screen of a single goods: a painting, an original or an art video.
// Every goods tile, list row and feed image opens it. It loads the goods' full
// record by its category and shows it as a table whose header holds the
// seller, the goods pictures, the action bar (forward, share, praise, dislike,
// favorite), the goods section with the presale countdown and the buying
// buttons, and the introduction. A cart button with a count badge sits in the
// navigation bar.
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

#include "app/catalogue/PresaleCountdown.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/AlertView.hpp"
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
                                     public ui::AlertViewDelegate {
public:
    // Which detail to load.
    enum Category { kPainting = 0, kVideo = 1, kOriginal = 2 };
    // Tags of the header's parts.
    static constexpr int kActionBarTag = 112;
    static constexpr int kGoodsSectionTag = 113;
    static constexpr int kBuyNowTag = 300;
    static constexpr int kAddToCartTag = 301;
    static constexpr int kCountdownTag = 555;
    static constexpr int kFirstImageTag = 500;
    static constexpr int kCartButtonTag = 10;
    static constexpr double kSellerRowHeight = 80;
    static constexpr double kVideoFramesHeight = 300;
    // presaleState_ once the goods may be bought.
    static constexpr int kPresaleOver = 5;

    ~QivPaintDetailViewController() override;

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
    const std::shared_ptr<ui::ScrollView>& imageColumn() const { return scrollView_; }
    // The picture views that have arrived, top to bottom.
    std::vector<std::shared_ptr<ui::ImageView>> headerImageViews() const;
    const std::shared_ptr<ui::Label>& tipsLabel() const { return tipsLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    // The counters of the action bar: forward, share, praise, dislike, favorite.
    std::shared_ptr<ui::Label> actionCounter(int index) const;
    std::shared_ptr<myButton> actionButton(int index) const;
    std::shared_ptr<ui::ScrollView> videoFrames() const { return videoFrames_; }
    bool presaleOver() const { return presaleState_ == kPresaleOver; }
    bool countdownRunning() const { return countdownTimer_.isValid(); }
    double headerHeight() const { return tablHeatherMaxH_; }

    // The evaluations of one tab in place of those shown: 3 praise, 4 complaints, 2 buyers'.
    void getEvaluationData(int type);
    // Opens the writing of an evaluation; the detail loads again when it is left.
    void replay();
    std::shared_ptr<myButton> evaluationTab(int position) const;

    // ui::TableViewDataSource and delegate: one row per evaluation and a row of buttons.
    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForFooterInSection(ui::TableView&, int) override { return 12; }
    std::shared_ptr<ui::View> tableView_viewForFooterInSection(ui::TableView&, int) override;
    // ui::AlertViewDelegate: the forward confirmation.
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;

private:
    // One goods picture of the column, by its place in the goods' `images`.
    struct HeaderImage {
        std::shared_ptr<ui::ImageView> view;
        bool arrived = false;
    };

    void createNavBar();
    void onDetailLoading();
    void onDetailLoaded();
    void onPushing();
    void onPushed();
    void detailDidLoad(const GoodsModelPtr& loaded);
    void detailDidFail(const base::Error& error);

    void createTableView();
    void headerRefresh();
    void createPersonMessageUI();
    void createScrollView();
    void imageArrived(std::size_t index, const std::shared_ptr<gfx::Image>& image);
    void relayoutHeardview();
    void showPhoto();
    double imageColumnBottom() const;
    void createIntroduction(double top);
    void createEvaluationTabs(double top);
    void evaluationTabClicked(myButton& button);
    void evaluationReplied();
    void openEvaluationThread(int row);
    void openEvaluationList();

    // The action bar.
    void createFunctionButton();
    void functionButtonClicked(myButton& button);
    void forwardConfirmed();
    void praiseOrDislike(bool praise);
    void favoriteClicked(myButton& button);
    void share();
    void showTextHUD(const std::shared_ptr<ui::View>& view, const std::string& text);

    // The goods section and buying.
    void createBuyAndproduct();
    void startCountdown(double countdownBottom);
    void timerFireMethod();
    void endCountdown();
    void paintingButtonClicked(myButton& button);
    void originalButtonClicked(myButton& button);
    void videoButtonClicked();
    void addToCart(int goodsId, int quantity, bool countOnBadge);
    void buyNow(int goodsId, int quantity);
    void openOrderConfirmation(const OrderModelPtr& preview, const std::string& totalString);
    void openVideoWityUrl(const std::string& url);
    bool refusedDuringPresale();

    GoodsModelPtr resaultGoods_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> tableViewHeader_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::vector<HeaderImage> headerImages_;
    double lastImgH_ = 0;
    double tablHeatherMaxH_ = 0;
    std::shared_ptr<ui::Label> tipsLabel_;
    std::shared_ptr<ui::View> actionBar_;
    std::shared_ptr<ui::ScrollView> videoFrames_;
    std::shared_ptr<ui::ViewController> firmOrderVc_;

    std::shared_ptr<ui::Label> timeLabel_;
    PresaleCountdown countdown_;
    int presaleState_ = 0;
    base::Timer countdownTimer_;
    // The favorite state shown; it goes back when its request fails.
    bool favorite_ = false;

    std::vector<std::shared_ptr<myButton>> evaluationTabs_;
    std::shared_ptr<myButton> lastButton_;
    int pageCount_ = 1;
    std::shared_ptr<ui::ViewController> buyer_;
};
