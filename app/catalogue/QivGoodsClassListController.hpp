#pragma once
// The goods of one top-level class as a two-column waterfall of goods tiles:
// a class bar narrows it to a second-level class, the tag sheet orders it,
// pulls reload and page on, a tile opens the goods, the search box the search
// and the cart button the cart. The paintings, originals and videos lists are
// this screen with their own top class, request and measures.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/QivCore/PagedList.hpp"
#include "app/model/GoodsClassModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/StoreModel.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/SegmentedControl.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/WaterfallLayout.hpp"

class SelectedClassView;

class QivGoodsClassListController : public ui::ViewController,
                                    public ui::CollectionViewDataSource,
                                    public ui::CollectionViewDelegate,
                                    public ui::WaterfallLayoutDelegate {
public:
    static constexpr const char* kClassTitle = "分类";
    static constexpr double kSheetShownY = 150;
    // Where the tag sheet waits at first, and where a tap sends it back.
    static constexpr double kSheetWaitingY = -225;
    static constexpr double kSheetHiddenY = -210;
    // The class tree as the cache keeps it.
    static constexpr const char* kClassTreeKey = "categrory";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int collectionView_numberOfItemsInSection(ui::CollectionView&, int) override {
        return static_cast<int>(goodsListArr.size());
    }
    std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(
        ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    void collectionView_didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) override;
    double collectionView_layout_heightForItemAtIndexPath(ui::CollectionView&, ui::WaterfallLayout& layout,
                                                          const ui::IndexPath& indexPath) override;

    void dataLoad();
    void dataRefresh();
    void dataNextPage();
    void selectBtnClick();
    void segmentedControlChangedValue(ui::SegmentedControl& control);
    void onClickSearch();
    void onClickShopCartBtn();
    // The login gate: true with a member; without one the login screen opens.
    bool isLogin();
    void onClickBack();

    // The class listed: the top class until the class bar or the tag sheet narrows it.
    int gc_id = 0;
    int gc_sort = 1;
    GoodsModelList goodsListArr;
    // Pages of the class and sort shown into goodsListArr.
    PagedList<GoodsModel> paging{goodsListArr};
    GoodsClassModelList dataArr;
    std::vector<std::string> titleArr;
    // What the screen fetched once and keeps while it lives: the class tree.
    std::map<std::string, GoodsClassModelPtr> cache;

    // The title strip under the top bar: its icon, divider and title.
    std::shared_ptr<ui::View> titleView_;
    std::shared_ptr<ui::ImageView> icomImg_;
    std::shared_ptr<ui::Label> lineLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> selectBtn;
    std::shared_ptr<ui::View> selectBtnUnderLineView;
    std::shared_ptr<ui::SegmentedControl> segmentedControl;
    std::shared_ptr<SelectedClassView> selectItemView;
    std::shared_ptr<ui::Label> tipsLabel;
    std::shared_ptr<ui::CollectionView> collectionView;
    std::shared_ptr<ui::WaterfallLayout> collectionViewLayout;

protected:
    double classRowTop() const;
    // The bottom of the top bar and title strip, where the screen's own rows start.
    double stripBottom() const;

    struct Style {
        int topClassId;        // 1 paintings, 3 originals
        std::size_t treeIndex; // the top class's place in the class tree's first level
        std::string title;
        std::string titleIcon;  // the title strip's picture
        double leftInset;
        double gap;
        int fenlei;
        int detailCategory;
        // The videos list has no title strip: its class row sits under the top bar.
        bool titleStrip = true;
        // Whether the stripe under the class button marks a chosen class or sort
        // (the videos list) or the whole class (the others).
        bool stripeMarksChoice = false;
        // Given to the goods detail as `isVedio`.
        int detailIsVideo = 0;
        // A row of the screen's own under the title strip, above the class row.
        double filterRowHeight = 0;
    };
    explicit QivGoodsClassListController(Style style) : style_(std::move(style)) {}
    // Asks the screen's own list request for a page.
    virtual void requestPage(int gcId, int sort, int page, QivListBlock<GoodsModel> success,
                             QivFaileBlock failure) = 0;
    // Keeps the class tree and builds the class bar of the screen's top class from it.
    void createTopSelectedBarWithArr(const GoodsClassModelPtr& tree);

  private:
    void initUI();
    void addTitleStrip(double width);
    void createCollection();
    void requestClassData();
    void didSelectTag(int tag, const std::string& title);
    void setClassTitle(const std::string& title);
    void slideSheet(double y, bool hideAfter);
    void requestCartNum();
    void setUpPaging();
    double sheetShownY() const;

    Style style_;
};
