#pragma once
// The originals (art clothing) by class; `gc_id` is the goods class it starts on (3, all originals).

#include "app/catalogue/QivGoodsClassListController.hpp"

class QivOriginalListViewController : public QivGoodsClassListController {
public:
    QivOriginalListViewController()
        : QivGoodsClassListController(Style{3, 2, "原创", 7, 7, 2, 2}) {}
    void init() override {
        QivGoodsClassListController::init();
        setTitle("原创");
    }

protected:
    void requestPage(int gcId, int sort, int page, QivListBlock<GoodsModel> success, QivFaileBlock failure) override;
};
