#pragma once
// A goods list by class that also filters through class drop-downs opened from
// a kind button, and sorts through sort buttons. The first drop-down lists
// what the screen offers; a class chosen there (level 0) opens its children in
// a second one, a class chosen there (level 2) its own children in a third,
// and a class chosen there (level 1) is the class listed.

#include <cstdint>
#include <memory>

#include "app/catalogue/QivGoodsClassListController.hpp"
#include "app/widgets/DropDownView.hpp"

class QivKindFilterListController : public QivGoodsClassListController, public GoodsClassDelegate {
  public:
    static constexpr double kDropRowHeight = 36;

    // The kind button: the list empties and the class drop-downs open, in no sort.
    void onClickKind();
    // The sort buttons: the first page in that sort, the drop-downs closed.
    void onClickNewest();
    void onClickHotest();
    void onClickGoodComm();
    void onClickTalk();
    virtual void hideDropView();

    void getGoodsClassModel(const GoodsClassModelPtr& model, DropDownView& drop, int index) override;
    void getSecondGoodsClassModel(const GoodsClassModelPtr& model, DropDownView& drop, int index) override;
    void getThirdGoodsClassModel(const GoodsClassModelPtr& model, DropDownView& drop, int index) override;

    std::shared_ptr<DropDownView> firstDrop;
    std::shared_ptr<DropDownView> secondDrop;
    std::shared_ptr<DropDownView> thirdDrop;
    // The class last chosen in the drop-downs, and the first-level row last picked.
    GoodsClassModelPtr resaultGoodsClass;
    std::int64_t curCategory = 0;

  protected:
    using QivGoodsClassListController::QivGoodsClassListController;

    void sortBy(int sort);

    // Where the first drop-down opens, its level and its rows.
    virtual gfx::Rect firstDropFrame() const = 0;
    virtual int firstDropType() const = 0;
    virtual GoodsClassModelList firstDropRows(const GoodsClassModel& tree) const = 0;
    // What a screen does beside: the kind button or a sort tapped, drop-downs
    // about to open, a tree that had to be asked for, a class chosen.
    virtual void kindTapped() {}
    virtual void sortTapped(int) {}
    virtual void dropsOpening() {}
    virtual void classTreeArrived(const GoodsClassModelPtr&) {}
    virtual void kindChosen(const GoodsClassModel&) {}

  private:
    // Removes open drop-downs and opens the first, from the cached class tree
    // or, without one, from the tree asked for and kept.
    void createKind();
    void showKinds(const GoodsClassModelPtr& tree);
    std::shared_ptr<DropDownView> openDrop(const gfx::Rect& frame, int type, const GoodsClassModelList& rows);
    static void removeDrop(std::shared_ptr<DropDownView>& drop);
};
