/*
 * Runs a chain of up to three class drop-downs and the sort buttons, both of which end in a load
 * of the goods list. The kind button opens the first drop-down from the class tree; the drop-downs
 * report their choices through the GoodsClassDelegate methods, which open the next one or set
 * gc_id and load. The three drop pointers are the shared state: whoever opens a level first
 * removes the levels that depend on it.
 */
#include "app/catalogue/QivKindFilterListController.hpp"

#include "platform/ui/Screen.hpp"

// The goods are cleared before reloadData, so the collection view counts an empty list. The
// kindTapped hook runs before the old drop-downs are removed.
void QivKindFilterListController::onClickKind() {
    goodsListArr.clear();
    paging.reset();
    gc_sort = 0;
    collectionView->reloadData();
    kindTapped();
    createKind();
}

void QivKindFilterListController::createKind() {
    removeDrop(firstDrop);
    removeDrop(secondDrop);
    removeDrop(thirdDrop);
    const auto found = cache.find(kClassTreeKey);
    if (found != cache.end() && found->second) {
        showKinds(found->second);
        return;
    }
    // Only a tree that came is cached, so after a null answer the next tap asks again.
    // classTreeArrived is called with null as well, and overrides have to check for it.
    GoodsClassModel::getGoodsClass(
        {},
        base::bind(weakSelf<QivKindFilterListController>(),
                   [](QivKindFilterListController& s, const GoodsClassModelPtr& tree) {
                       if (tree) s.cache[kClassTreeKey] = tree;
                       s.showKinds(tree);
                       s.classTreeArrived(tree);
                   }),
        {});
}

void QivKindFilterListController::showKinds(const GoodsClassModelPtr& tree) {
    if (!tree) return;
    auto rows = firstDropRows(*tree);
    if (rows.empty()) return;
    dropsOpening();
    firstDrop = openDrop(firstDropFrame(), firstDropType(), rows);
}

std::shared_ptr<DropDownView> QivKindFilterListController::openDrop(const gfx::Rect& frame, int type,
                                                                    const GoodsClassModelList& rows) {
    auto drop = ui::makeView<DropDownView>(frame);
    drop->setDropType(type);
    drop->setDelegete(weakSelf<GoodsClassDelegate>());
    view()->addSubview(drop);
    drop->setTableArray(rows);
    return drop;
}

void QivKindFilterListController::removeDrop(std::shared_ptr<DropDownView>& drop) {
    if (drop) drop->removeFromSuperview();
    drop.reset();
}

void QivKindFilterListController::getGoodsClassModel(const GoodsClassModelPtr& model, DropDownView& drop,
                                                     int index) {
    removeDrop(secondDrop);
    removeDrop(thirdDrop);
    // Recorded before the null check, so the picked row changes even when no second drop-down
    // follows.
    curCategory = index;
    if (!model) return;
    const auto frame = drop.frame();
    // Shares what the first drop-down leaves between two equal columns. On a screen 375 wide with
    // a first drop-down of 125 this gives 115; if that one starts at x 5, the others start at 135
    // and 255 and the last ends 5 points from the edge.
    const double width = (ui::Screen::mainScreen().bounds().width() - frame.width() - 20) / 2;
    secondDrop = openDrop({frame.maxX() + 5, frame.minY() + 5, width, kDropRowHeight}, 2, model->gc2);
}

void QivKindFilterListController::getThirdGoodsClassModel(const GoodsClassModelPtr& model, DropDownView& drop,
                                                          int) {
    removeDrop(thirdDrop);
    if (!model) return;
    const auto frame = drop.frame();
    thirdDrop = openDrop({frame.maxX() + 5, frame.minY(), frame.width(), kDropRowHeight}, 1, model->gc3);
}

void QivKindFilterListController::getSecondGoodsClassModel(const GoodsClassModelPtr& model, DropDownView&,
                                                           int) {
    hideDropView();
    if (!model) return;
    resaultGoodsClass = model;
    // The hook runs while gc_id still holds the former class; the new one is in the model it
    // receives.
    kindChosen(*model);
    gc_id = model->gc_id;
    dataLoad();
}

void QivKindFilterListController::sortBy(int sort) {
    gc_sort = sort;
    sortTapped(sort);
    dataLoad();
    hideDropView();
}

void QivKindFilterListController::onClickNewest() { sortBy(1); }
void QivKindFilterListController::onClickHotest() { sortBy(2); }
void QivKindFilterListController::onClickGoodComm() { sortBy(3); }
void QivKindFilterListController::onClickTalk() { sortBy(4); }

void QivKindFilterListController::hideDropView() {
    // Hides the drop-downs but keeps the pointers; createKind removes the views later. The list
    // holds copies, so each drop-down stays alive during its call.
    for (const auto& drop : {firstDrop, secondDrop, thirdDrop}) {
        if (drop) drop->hidesDropDownView();
    }
}
