#pragma once
// The originals (art clothing) by class; `gc_id` is the goods class it starts
// on (3, all originals). Under its title strip a row of filters: the kind
// button opening the class drop-downs of the originals class, and the newest,
// hottest, best reviewed, most discussed and price sorts, the chosen one
// underlined.

#include <memory>

#include "app/catalogue/QivKindFilterListController.hpp"

class QivOriginalListViewController : public QivKindFilterListController {
  public:
    static constexpr double kFilterRowHeight = 29;

    QivOriginalListViewController()
        : QivKindFilterListController(
              Style{3, 2, "原创", "list_icon_originals", 7, 7, 2, 2, true, false, 0, kFilterRowHeight}) {}
    void init() override {
        QivKindFilterListController::init();
        setTitle("原创");
    }
    void viewDidLoad() override;

    void onClickPrice();

    std::shared_ptr<ui::Button> kindBtn_;
    std::shared_ptr<ui::Button> newestBtn_;
    std::shared_ptr<ui::Button> hotestBtn_;
    std::shared_ptr<ui::Button> goodCommBtn_;
    std::shared_ptr<ui::Button> talkBtn_;
    std::shared_ptr<ui::Button> priceBtn_;
    // The underline of the filter last tapped.
    std::shared_ptr<ui::Label> lineBtn_;

  protected:
    void requestPage(int gcId, int sort, int page, QivListBlock<GoodsModel> success, QivFaileBlock failure) override;
    // The originals class itself, hanging from the kind button.
    gfx::Rect firstDropFrame() const override;
    int firstDropType() const override { return 0; }
    GoodsClassModelList firstDropRows(const GoodsClassModel& tree) const override;
    void kindTapped() override;
    void sortTapped(int sort) override;
    void classTreeArrived(const GoodsClassModelPtr& tree) override;
    void kindChosen(const GoodsClassModel& chosen) override;

  private:
    void createFilterRow();
    void underline(const ui::Button& button);
};
