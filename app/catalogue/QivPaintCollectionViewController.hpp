#pragma once
// Goods as a two-column waterfall of goods tiles. The search hands over its
// first page with the filters, so the grid can re-sort ("最新", "最热", "好评",
// "吐槽") and page through the same search; the exhibition preface hands over
// an exhibition (category 3) whose goods the grid loads itself.
//
//   auto grid = std::make_shared<QivPaintCollectionViewController>();
//   grid->init();
//   grid->goodList = firstPage;
//   grid->categoryType = 0;            // 0 paintings, 1 videos, 2 originals, 3 an exhibition
//   grid->key_words = words; ...       // the search's filters
//   nav->pushViewController(grid, true);

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/QivCore/PagedList.hpp"
#include "app/foundation/Money.hpp"
#include "app/model/ActivityModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/WaterfallLayout.hpp"

class QivPaintCollectionViewController : public ui::ViewController,
                                         public ui::CollectionViewDataSource,
                                         public ui::CollectionViewDelegate,
                                         public ui::WaterfallLayoutDelegate {
public:
    static constexpr int kExhibitionCategory = 3;
    static constexpr int kFirstSortTag = 100;

    void viewDidLoad() override;

    int collectionView_numberOfItemsInSection(ui::CollectionView&, int) override {
        return static_cast<int>(goodList.size());
    }
    std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(
        ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    void collectionView_didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) override;
    double collectionView_layout_heightForItemAtIndexPath(ui::CollectionView&, ui::WaterfallLayout& layout,
                                                          const ui::IndexPath& indexPath) override;

    // Asks for the page `collectionPage` stands at of the search in that sort
    // (1 to 4): page 1 after a sort or a pull-down.
    void download(int sort);
    // Asks for the exhibition's goods.
    void download();
    void headerRefresh();
    void footerRefresh();
    void clickSort(ui::Button& button);
    void backButtonClicked();

    // Set by the caller before pushing.
    GoodsModelList goodList;
    int categoryType = 0;
    std::string key_words;
    int gc_id = 0;
    std::string goods_price_low;
    std::string goods_price_up;
    int city_id = 0;
    std::string time_begin;
    std::string time_end;
    ActivityModelPtr activityModel;
    GoodsModelPtr good;
    int intoHome = 0;

    // The pages of the search read into goodList.
    PagedList<GoodsModel> collectionPage{goodList};
    int CurSort_ID = 1;
    std::shared_ptr<ui::CollectionView> collectionView;
    std::shared_ptr<ui::View> sortStrip;
    std::shared_ptr<ui::View> sortLine;
    std::vector<std::shared_ptr<ui::Button>> sortButtons;
    std::shared_ptr<ui::Button> tempButton;

private:
    // The sort tabs' titles, by tag from kFirstSortTag.
    static constexpr std::array<const char*, 4> categoryNames_ = {"最新", "最热", "好评", "吐槽"};

    void createScrollView();
    void createCollection();
    void setUpPaging();
    void didLoadExhibition(const GoodsModelList& goods);
};
