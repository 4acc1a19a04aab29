#include "app/catalogue/QivVideoListViewController.hpp"

#include "platform/ui/Screen.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace {

constexpr double kDropRowHeight = 36;
// The video class is the second of the tree's first level.
constexpr std::size_t kVideoClassIndex = 1;

}  // namespace

void QivVideoListViewController::viewDidLoad() {
    QivGoodsClassListController::viewDidLoad();
    const auto screen = ui::Screen::mainScreen().bounds();
    const double top = classRowTop() + 40;
    bgView = ui::makeView<ui::View>({0, top, screen.width(), screen.height() - top});
    bgView->setBackgroundColor(gfx::Color::black().withAlpha(0.3));
    bgView->setHidden(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction(base::bind(weakSelf<QivVideoListViewController>(), &QivVideoListViewController::hiddenBgView));
    bgView->addGestureRecognizer(tap);
    view()->addSubview(bgView);
}

void QivVideoListViewController::onClickKind() {
    goodsListArr.clear();
    paging.reset();
    gc_sort = 0;
    collectionView->reloadData();
    createKind();
}

void QivVideoListViewController::createKind() {
    removeDrop(firstDrop);
    removeDrop(secondDrop);
    removeDrop(thirdDrop);
    const auto found = cache.find(kClassTreeKey);
    if (found != cache.end() && found->second) {
        showKinds(found->second);
        return;
    }
    GoodsClassModel::getGoodsClass({},
                                   base::bind(weakSelf<QivVideoListViewController>(),
                                              [](QivVideoListViewController& s, const GoodsClassModelPtr& tree) {
                                                  if (tree) s.cache[kClassTreeKey] = tree;
                                                  s.showKinds(tree);
                                              }),
                                   {});
}

// The video class's own classes, each a final choice.
void QivVideoListViewController::showKinds(const GoodsClassModelPtr& tree) {
    if (!tree || tree->gc1.size() <= kVideoClassIndex || !tree->gc1[kVideoClassIndex]) return;
    const double width = ui::Screen::mainScreen().bounds().width();
    bgView->setHidden(false);
    view()->bringSubviewToFront(bgView);
    firstDrop = openDrop({5, classRowTop() + 40, width / 4, kDropRowHeight}, 1, tree->gc1[kVideoClassIndex]->gc2);
}

std::shared_ptr<DropDownView> QivVideoListViewController::openDrop(const gfx::Rect& frame, int type,
                                                                   const GoodsClassModelList& rows) {
    auto drop = ui::makeView<DropDownView>(frame);
    drop->setDropType(type);
    drop->setDelegete(weakSelf<GoodsClassDelegate>());
    view()->addSubview(drop);
    drop->setTableArray(rows);
    return drop;
}

void QivVideoListViewController::removeDrop(std::shared_ptr<DropDownView>& drop) {
    if (drop) drop->removeFromSuperview();
    drop.reset();
}

void QivVideoListViewController::getGoodsClassModel(const GoodsClassModelPtr& model, DropDownView& drop, int index) {
    removeDrop(secondDrop);
    removeDrop(thirdDrop);
    curCategory = index;
    if (!model) return;
    const auto frame = drop.frame();
    const double width = (ui::Screen::mainScreen().bounds().width() - frame.width() - 20) / 2;
    secondDrop = openDrop({frame.maxX() + 5, frame.minY() + 5, width, kDropRowHeight}, 2, model->gc2);
}

void QivVideoListViewController::getThirdGoodsClassModel(const GoodsClassModelPtr& model, DropDownView& drop, int) {
    removeDrop(thirdDrop);
    if (!model) return;
    const auto frame = drop.frame();
    thirdDrop = openDrop({frame.maxX() + 5, frame.minY(), frame.width(), kDropRowHeight}, 1, model->gc3);
}

void QivVideoListViewController::getSecondGoodsClassModel(const GoodsClassModelPtr& model, DropDownView&, int) {
    hideDropView();
    if (!model) return;
    resaultGoodsClass = model;
    gc_id = model->gc_id;
    dataLoad();
}

void QivVideoListViewController::sortBy(int sort) {
    gc_sort = sort;
    dataLoad();
    hideDropView();
}

void QivVideoListViewController::onClickNewest() { sortBy(1); }
void QivVideoListViewController::onClickHotest() { sortBy(2); }
void QivVideoListViewController::onClickGoodComm() { sortBy(3); }
void QivVideoListViewController::onClickTalk() { sortBy(4); }

void QivVideoListViewController::hideDropView() {
    if (bgView) bgView->setHidden(true);
    for (const auto& drop : {firstDrop, secondDrop, thirdDrop}) {
        if (drop) drop->hidesDropDownView();
    }
}

void QivVideoListViewController::hiddenBgView() { hideDropView(); }
