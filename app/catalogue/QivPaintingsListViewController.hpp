#pragma once
// The paintings by class; `gc_id` is the goods class it starts on (1, all paintings).

#include "app/catalogue/QivGoodsClassListController.hpp"

class QivPaintingsListViewController : public QivGoodsClassListController {
public:
  QivPaintingsListViewController()
      : QivGoodsClassListController(Style{1, 0, "书画", "list_icon_paintings", 5, 9, 0, 0}) {}
  void init() override {
      QivGoodsClassListController::init();
      setTitle("书画");
    }

protected:
    void requestPage(int gcId, int sort, int page, QivListBlock<GoodsModel> success, QivFaileBlock failure) override;
};
