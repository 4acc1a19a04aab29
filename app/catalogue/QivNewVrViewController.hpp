#pragma once
// The VR hall, "VR展厅": the current VR exhibitions as a four-column grid of
// banners over a gallery backdrop. A banner opens the exhibition's web page.
// The grid fills row by row from the left, a short last row included (a flow
// layout would spread a short row across the whole width).

#include <memory>

#include "app/model/VrExhibitionModel.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/WaterfallLayout.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/ViewController.hpp"

class QivNewVrViewController : public ui::ViewController,
                               public ui::CollectionViewDataSource,
                               public ui::CollectionViewDelegate,
                               public ui::WaterfallLayoutDelegate {
public:
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr double kFailureSeconds = 1.5;

    // One grid item on a screen of that width: four columns across the grid.
    static gfx::Size itemSizeForScreenWidth(double screenWidth);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void requestData();
    void backButtonClicked();

    int collectionView_numberOfItemsInSection(ui::CollectionView&, int) override {
        return static_cast<int>(goodList.size());
    }
    std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(
        ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    void collectionView_didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) override;
    double collectionView_layout_heightForItemAtIndexPath(ui::CollectionView&, ui::WaterfallLayout&,
                                                          const ui::IndexPath&) override;

    VrExhibitionModelList goodList;
    std::shared_ptr<ui::CollectionView> collectView;
    std::shared_ptr<ui::ImageView> backImgV;

private:
    void createUI();
    void hideTabBar();
};
