#pragma once
// The grids of one member's works of one kind, opened from the member pages'
// series tiles with the member's number: the goods as a two-column waterfall
// of goods tiles, paged from the server (pull down for page 1, pull up for the
// next), a tile opening the goods detail. The series differ in their title,
// the operation that reads them and the kind the detail opens them as.

#include <memory>
#include <string>

#include "app/QivCore/PagedList.hpp"
#include "app/model/GoodsModel.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/WaterfallLayout.hpp"

class QivMemberWorksGrid : public ui::ViewController,
                           public ui::CollectionViewDataSource,
                           public ui::CollectionViewDelegate,
                           public ui::WaterfallLayoutDelegate {
public:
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
    void onClickBack();

    void setMember_id(int memberId) { member_id = memberId; }

    int member_id = 0;
    std::shared_ptr<ui::CollectionView> collectionView;
    std::shared_ptr<ui::WaterfallLayout> collectionViewLayout;
    GoodsModelList goodsListArr;
    // Pages of the member's works into goodsListArr.
    PagedList<GoodsModel> paging{goodsListArr};
    // The last page that came, from 1 (0 before the first).
    int curpage() const { return paging.page(); }

protected:
    // What one series is.
    struct Series {
        std::string title;
        // The spinner's text while a page is out.
        std::string spinnerText;
        // The goods detail's kind for a tile (QivPaintDetailViewController).
        int categoryType = 0;
        // The video works' tiles say they are videos.
        int fenlei = 0;
        // The older video twin tells a failed page and opens a tile by the
        // detail's video flag instead of its kind.
        bool older = false;
    };
    explicit QivMemberWorksGrid(Series series) : series_(std::move(series)) {}

    // Asks the server for one page of the member's works of this series.
    virtual void requestPage(int page, QivStartBlock start, QivListBlock<GoodsModel> done, QivFaileBlock failed) = 0;

    void createCollection();
    const Series& series() const { return series_; }

private:
    void setUpPaging();

    Series series_;
};
