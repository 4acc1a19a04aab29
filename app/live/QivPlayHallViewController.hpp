#pragma once
// The play hall, "直播大厅": the shows on the air in a two-column grid, read
// page by page (pulling down starts again from page 1, pulling up asks for the
// next), and the way into a show as a viewer: the server hears of the entry,
// the host's public chat group is joined, then the room opens.

#include <memory>
#include <string>
#include <vector>

#include "app/model/MemberModel.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/base/Error.hpp"
#include "platform/gfx/AttributedText.hpp"
#include "platform/ui/ViewController.hpp"

// One show of the hall: its cover, its text and how many are watching.
class QivPlayHallCollectionViewCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kIdentifier = "PlayHallCell";

    void initWithFrame(const gfx::Rect& frame) override;
    void layoutSubviews() override;
    void bindDataWithMemberM(const MemberModel& host);

    // The watchers' line: the number in the accent colour, then "人在看".
    static gfx::AttributedText watchersText(int watchers);

    std::shared_ptr<ui::ImageView> mainImgV;
    std::shared_ptr<ui::Label> detailL;
    std::shared_ptr<ui::Label> countLabel;
};

class QivPlayHallViewController : public ui::ViewController,
                                  public ui::CollectionViewDataSource,
                                  public ui::CollectionViewDelegate,
                                  public ui::CollectionViewDelegateFlowLayout {
public:
    static constexpr double kTextSeconds = 1.5;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int collectionView_numberOfItemsInSection(ui::CollectionView&, int) override {
        return static_cast<int>(arr.size());
    }
    std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(
        ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    void collectionView_didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) override;
    std::optional<gfx::EdgeInsets> collectionView_layout_insetForSectionAtIndex(ui::CollectionView&,
                                                                                ui::CollectionViewLayout&,
                                                                                int) override {
        return gfx::EdgeInsets{5, 5, 5, 5};
    }

    // Page 1 again, replacing the list (first load and pull-down).
    void requestNetWorkData();
    // The next page, appended (pull-up).
    void pullUpRequest();
    void endfresh();
    void createCollectionView();
    // Joins the host's chat group and opens the room as a viewer.
    void joinGroupWithMemberM(const MemberModelPtr& host);
    void backButtonClicked();

    // A tile's width for a screen `screenWidth` wide.
    static double itemWidth(double screenWidth);

    std::shared_ptr<ui::CollectionView> collectionView;
    std::shared_ptr<ui::CollectionViewFlowLayout> collectionFlV;
    std::vector<MemberModelPtr> arr;
    int page = 1;
    std::shared_ptr<ui::ViewController> mainVideoVc;

private:
    void askPage(bool firstPage);
    void pageArrived(int generation, const std::vector<MemberModelPtr>& shows);
    void pageFailed(int generation, const base::Error& error);

    // A pull-down starts a new generation: replies asked before it are dropped,
    // so an old page never lands in the new list.
    int generation_ = 0;
};
