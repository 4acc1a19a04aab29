#pragma once
// The art videos for sale by class; `gc_id` is the goods class it starts on
// (2, all videos). Its class row sits right under the top bar, and a tile
// opens the goods detail of a video.

#include "app/catalogue/QivGoodsClassListController.hpp"

class QivVideoListViewController : public QivGoodsClassListController {
public:
    QivVideoListViewController()
        : QivGoodsClassListController(Style{2, 1, "艺术视频", 7, 7, 1, 1, false, true, 1}) {}
    void init() override {
        QivGoodsClassListController::init();
        setTitle("艺术视频");
    }

protected:
    void requestPage(int gcId, int sort, int page, QivListBlock<GoodsModel> success, QivFaileBlock failure) override;
};
