#pragma once
// A member's video works, "视频系列": the video goods the member has
// published as a two-column waterfall of goods tiles, paged from the server;
// a tile opens the goods detail of a video. Opened with the member's number
// from the member pages.
//
// QivUserVideoListViewController is its older twin, "%@的影像" with the
// member's nick, which no screen opens.

#include <memory>
#include <string>

#include "app/QivCore/PagedList.hpp"
#include "app/model/GoodsModel.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/WaterfallLayout.hpp"

class QivZsVideosListViewController : public ui::ViewController,
                                      public ui::CollectionViewDataSource,
                                      public ui::CollectionViewDelegate,
                                      public ui::WaterfallLayoutDelegate {
public:
    QivZsVideosListViewController() : QivZsVideosListViewController(Twin{}) {}

    void viewDidLoad() override;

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

    int member_id = 0;
    std::shared_ptr<ui::CollectionView> collectionView;
    std::shared_ptr<ui::WaterfallLayout> collectionViewLayout;
    GoodsModelList goodsListArr;
    // Pages of the member's works into goodsListArr.
    PagedList<GoodsModel> paging{goodsListArr};

protected:
    // Where the older twin differs.
    struct Twin {
        bool older = false;
        std::string spinnerText = "加载中";
    };
    explicit QivZsVideosListViewController(Twin twin) : twin_(std::move(twin)) {}
    void createCollection();

private:
    void setUpPaging();

    Twin twin_;
};

class QivUserVideoListViewController : public QivZsVideosListViewController {
public:
    QivUserVideoListViewController() : QivZsVideosListViewController(Twin{true, "加载中。。。"}) {}

    void initWithNick(const std::string& nick, int memberId);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void backButtonClicked() { onClickBack(); }

    const std::string& nick() const { return nick_; }

private:
    std::string nick_;
};
