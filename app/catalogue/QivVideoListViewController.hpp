#pragma once
// The art videos for sale by class; `gc_id` is the goods class it starts on
// (2, all videos). Its class row sits right under the top bar, and a tile
// opens the goods detail of a video.
//
// It also keeps the operations of an older filter bar (a kind button with
// class drop-downs, and newest, hottest, best reviewed and most discussed
// buttons) whose controls it no longer builds: nothing on the screen reaches
// them.

#include <memory>

#include "app/catalogue/QivKindFilterListController.hpp"
#include "app/catalogue/QivUnbuiltFilterBar.hpp"
#include "app/widgets/ImageWaterView.hpp"

class QivVideoListViewController : public QivKindFilterListController, public QivUnbuiltFilterBar {
  public:
    QivVideoListViewController()
        : QivKindFilterListController(Style{2, 1, "艺术视频", "", 7, 7, 1, 1, false, true, 1}) {}
    void init() override {
        QivKindFilterListController::init();
        setTitle("艺术视频");
    }
    void viewDidLoad() override;

    void hideDropView() override;
    void hiddenBgView();
    void onClickImage() {}

    // A dimming cover under the drop-downs; a tap on it closes them.
    std::shared_ptr<ui::View> bgView;
    // Declared for a waterfall the list never shows: the grid stands in for it.
    std::shared_ptr<ImageWaterView> waterView;

  protected:
    void requestPage(int gcId, int sort, int page, QivListBlock<GoodsModel> success, QivFaileBlock failure) override;
    // The video class's own classes under the class row, each a final choice.
    gfx::Rect firstDropFrame() const override;
    int firstDropType() const override { return 1; }
    GoodsClassModelList firstDropRows(const GoodsClassModel& tree) const override;
    void dropsOpening() override;
};
