#pragma once
// The art videos for sale by class; `gc_id` is the goods class it starts on
// (2, all videos). Its class row sits right under the top bar, and a tile
// opens the goods detail of a video.
//
// It also keeps the operations of an older filter bar (a kind button with
// class drop-downs, and newest, hottest, best reviewed and most discussed
// buttons) whose controls it no longer builds: nothing on the screen reaches
// them.

#include <cstdint>
#include <memory>

#include "app/catalogue/QivGoodsClassListController.hpp"
#include "app/widgets/DropDownView.hpp"

class QivVideoListViewController : public QivGoodsClassListController, public GoodsClassDelegate {
public:
    QivVideoListViewController()
        : QivGoodsClassListController(Style{2, 1, "艺术视频", 7, 7, 1, 1, false, true, 1}) {}
    void init() override {
        QivGoodsClassListController::init();
        setTitle("艺术视频");
    }
    void viewDidLoad() override;

    // The older filter bar.
    void onClickKind();
    void onClickNewest();
    void onClickHotest();
    void onClickGoodComm();
    void onClickTalk();
    void hideDropView();
    void hiddenBgView();
    void onClickImage() {}
    void getGoodsClassModel(const GoodsClassModelPtr& model, DropDownView& drop, int index) override;
    void getSecondGoodsClassModel(const GoodsClassModelPtr& model, DropDownView& drop, int index) override;
    void getThirdGoodsClassModel(const GoodsClassModelPtr& model, DropDownView& drop, int index) override;

    // A dimming cover under the drop-downs; a tap on it closes them.
    std::shared_ptr<ui::View> bgView;
    std::shared_ptr<DropDownView> firstDrop;
    std::shared_ptr<DropDownView> secondDrop;
    std::shared_ptr<DropDownView> thirdDrop;
    // The class last chosen in the drop-downs, and the level last reported.
    GoodsClassModelPtr resaultGoodsClass;
    std::int64_t curCategory = 0;

protected:
    void requestPage(int gcId, int sort, int page, QivListBlock<GoodsModel> success, QivFaileBlock failure) override;

private:
    void createKind();
    void showKinds(const GoodsClassModelPtr& tree);
    void sortBy(int sort);
    std::shared_ptr<DropDownView> openDrop(const gfx::Rect& frame, int type, const GoodsClassModelList& rows);
    static void removeDrop(std::shared_ptr<DropDownView>& drop);
};
