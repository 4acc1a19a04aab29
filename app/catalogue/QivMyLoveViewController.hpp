#pragma once
// The member's favorites, "我喜欢的": the favorite goods as a two-column
// waterfall of pictures, paged from the server. A tap opens the goods and
// ticks or unticks it; "编辑" turns on the edit mode, which shows the ticks,
// and the footer's "删除" removes every ticked goods in one request.
//
//   auto favorites = std::make_shared<QivMyLoveViewController>();
//   favorites->init();
//   favorites->setHidesBottomBarWhenPushed(true);
//   nav->pushViewController(favorites, true);

#include <memory>

#include "app/QivCore/PagedList.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/widgets/QivSelectFooter.hpp"
#include "app/widgets/XXBWaterFlowView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ViewController.hpp"

class QivMyLoveViewController : public ui::ViewController,
                                public XXBWaterFlowViewDataSource,
                                public XXBWaterFlowViewDelegate,
                                public QivSelectFooterDelegate {
public:
    static constexpr double kFooterHeight = 48;
    // The footer stands this far above the view's bottom edge.
    static constexpr double kFooterLift = 44;

    void viewDidLoad() override;

    int numberOfCellsInWaterFlowView(XXBWaterFlowView&) override { return static_cast<int>(dataArray.size()); }
    std::shared_ptr<XXBWaterFlowViewCell> waterFlowView_cellAtIndex(XXBWaterFlowView& view, int index) override;
    int numberOfColumnsInWaterFlowView(XXBWaterFlowView&) override { return 2; }
    double waterFlowView_heightAtIndex(XXBWaterFlowView& view, int index) override;
    void waterFlowView_didSelectAtIndex(XXBWaterFlowView& view, int index) override;

    void selectedBtClicked(bool allSelected) override;
    void deleteBtClicked() override;

    void refreshData();
    void loadMoreData();
    void editClicked();
    void backButtonClicked();
    // The page last asked for, from 1.
    int curpage() const { return paging.page(); }

    GoodsModelList dataArray;
    // Pages of favorites into dataArray.
    PagedList<GoodsModel> paging{dataArray};
    bool edit = false;
    std::shared_ptr<XXBWaterFlowView> waterflowView;
    std::shared_ptr<QivSelectFooter> footer;
    std::shared_ptr<ui::Button> editButton;

private:
    void setUpPaging();
    // Asks for page `page` of the favorites.
    void loadingData(int page, QivListBlock<GoodsModel> done, QivFaileBlock failed);
    void loadingFinish();
    // "暂无喜欢的作品" over the page while nothing is in it.
    void showWhetherEmpty();
    void didRemove(const GoodsModelList& removed);
};
