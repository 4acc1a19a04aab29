/*
 * Shows the favorites as a paged waterfall with an edit mode for removing several at once. Loads
 * run from refreshData or loadMoreData through paging to loadingData, and the answers return to
 * the callbacks of setUpPaging, which end in loadingFinish. The ticks live in the selected flag of
 * the records in dataArray, so tiles, footer and removal work on the same state, and each change
 * to the flags or the list is followed by a reload. A removal touches dataArray only after the
 * server has confirmed it.
 */
#include "app/catalogue/QivMyLoveViewController.hpp"

#include <algorithm>

#include "app/QivCore/RequestHUD.hpp"
#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/catalogue/RAMCollectionViewCell.hpp"
#include "app/catalogue/XXBShopCell.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/FavoritesModel.hpp"
#include "app/widgets/ListNotice.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"

void QivMyLoveViewController::viewDidLoad() {
    setTitle("我喜欢的");
    view()->setBackgroundColor(gfx::Color::white());
    dataArray.clear();
    auto self = weakSelf<QivMyLoveViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivMyLoveViewController::backButtonClicked)));
    editButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    editButton->setFrame({0, 0, 42, 44});
    editButton->setBackgroundColor(gfx::Color::clear());
    editButton->setTitle("编辑", ui::ControlState::Normal);
    // Dark on the app's light bars, where a white title would not be seen.
    editButton->setTitleColor(gfx::Color::fromWhite(0.16), ui::ControlState::Normal);
    editButton->addAction(base::bind(self, &QivMyLoveViewController::editClicked), ui::ControlEvents::TouchUpInside);
    auto editItem = std::make_shared<ui::BarButtonItem>();
    editItem->initWithCustomView(editButton);
    navigationItem()->setRightBarButtonItem(editItem);

    const auto bounds = view()->bounds();
    waterflowView = ui::makeView<XXBWaterFlowView>(bounds);
    waterflowView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    waterflowView->setBackgroundColor(gfx::Color::fromRGB(232, 232, 232));
    waterflowView->setAlwaysBounceVertical(true);
    waterflowView->setDataSource(weakSelf<XXBWaterFlowViewDataSource>());
    waterflowView->setDelegate(weakSelf<XXBWaterFlowViewDelegate>());
    waterflowView->setRefreshHeader(
        ui::RefreshHeader::headerWithRefreshingBlock(base::bind(self, &QivMyLoveViewController::refreshData)));
    waterflowView->setRefreshFooter(
        ui::RefreshFooter::footerWithRefreshingBlock(base::bind(self, &QivMyLoveViewController::loadMoreData)));
    view()->addSubview(waterflowView);
    edit = false;

    // Added after the waterfall view so that it lies over the tiles. In a view 667 high it starts
    // at y 575 and ends at 623, 44 points above the bottom; the flexible top margin keeps that
    // distance when the view is resized.
    footer = ui::makeView<QivSelectFooter>(
        {0, bounds.height() - kFooterLift - kFooterHeight, bounds.width(), kFooterHeight});
    footer->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin);
    footer->setBackgroundColor(gfx::Color::white());
    footer->setDelegate(weakSelf<QivSelectFooterDelegate>());
    footer->setHidden(true);
    view()->addSubview(footer);
    // Comes after the waterfall view and the footer are created, because the paging callbacks use
    // both, and before refreshData, which needs the paging ready.
    setUpPaging();
    refreshData();
}

std::shared_ptr<XXBWaterFlowViewCell> QivMyLoveViewController::waterFlowView_cellAtIndex(XXBWaterFlowView& view,
                                                                                         int index) {
    auto cell = XXBWaterFlowViewCell::cellWithWaterFlowView<XXBShopCell>(view);
    cell->setBackgroundColor(gfx::Color::clear());
    // The cell is told the mode when it is filled, so a switch of edit shows only after a reload.
    cell->setGoodsModel(dataArray[static_cast<std::size_t>(index)], edit);
    return cell;
}

double QivMyLoveViewController::waterFlowView_heightAtIndex(XXBWaterFlowView& view, int index) {
    // A goods without a picture size gets the fallback height rather than a
    // tile too thin to see or tap.
    const double picture =
        RAMCollectionViewCell::imageHeightForGoods(*dataArray[static_cast<std::size_t>(index)], view.cellWidth());
    // The extra height applies to every tile in edit mode, so all heights change with the mode and
    // the layout has to be asked anew.
    return picture + (edit ? XXBShopCell::kEditExtraHeight : 0);
}

void QivMyLoveViewController::waterFlowView_didSelectAtIndex(XXBWaterFlowView& view, int index) {
    const auto goods = dataArray[static_cast<std::size_t>(index)];
    auto detail = std::make_shared<QivPaintDetailViewController>();
    detail->init();
    // The goods count their classes from 1 and the detail's kinds start one lower: a painting,
    // class 1, opens as 0, a video as 1 and an original as 2.
    detail->categoryType = goods->gc_id_1 - 1;
    detail->goods = goods;
    detail->setHidesBottomBarWhenPushed(true);
    pushScreen(*this, detail);
    // In either mode: back on the page in edit mode the tile shows the change.
    goods->selected = !goods->selected;
    view.reloadData();
}

void QivMyLoveViewController::backButtonClicked() { popScreen(*this); }

void QivMyLoveViewController::refreshData() { paging.reload(); }

void QivMyLoveViewController::loadMoreData() { paging.loadNextPage(); }

void QivMyLoveViewController::setUpPaging() {
    auto self = weakSelf<QivMyLoveViewController>();
    // The default rules apply here. The second callback's flag tells whether the page replaced the
    // list or was added to it; an added page leaves the footer as it is, since the earlier ticks
    // still stand.
    paging.setUp(self, PagedListRules{}, base::bind(self, &QivMyLoveViewController::loadingData),
                 base::bind(self,
                            [](QivMyLoveViewController& s, int, bool replaced) {
                                RequestHUD::hide(s);
                                // Fresh records carry no ticks: the footer starts over.
                                if (replaced) s.footer->resetView(false);
                                s.loadingFinish();
                            }),
                 base::bind(self, [](QivMyLoveViewController& s, const base::Error&) {
                     // loadingFinish goes first because it sets the notice for an empty list; the
                     // failure notice then takes its place. In the other order a failed first load
                     // would read as having no favorites. With goods already on the page the
                     // failure shows no notice.
                     s.loadingFinish();
                     if (s.dataArray.empty()) ListNotice::show(*s.waterflowView, ListNotice::kLoadFailed);
                 }));
}

void QivMyLoveViewController::loadingData(int page, QivListBlock<GoodsModel> done, QivFaileBlock failed) {
    // The member key is read anew for each page, not kept from the first load.
    FavoritesModel::getFavoritesListWithKey(
        DataStore::curMemberKey(), page,
        RequestHUD::spinner(weakSelf<QivMyLoveViewController>(), "加载中。。。"), std::move(done),
        std::move(failed));
}

void QivMyLoveViewController::loadingFinish() {
    waterflowView->reloadData();
    // Both indicators are ended because this method is not told whether a pull down, a pull up or
    // the first load started the request.
    waterflowView->refreshHeader()->endRefreshing();
    waterflowView->refreshFooter()->endRefreshing();
    showWhetherEmpty();
}

void QivMyLoveViewController::showWhetherEmpty() {
    ListNotice::show(*waterflowView, dataArray.empty() ? ListNotice::kNoFavorites : "");
}

void QivMyLoveViewController::editClicked() {
    edit = !edit;
    footer->setHidden(!edit);
    editButton->setTitle(edit ? "关闭" : "编辑", ui::ControlState::Normal);
    // The last tiles can still scroll up from behind the footer.
    auto inset = waterflowView->contentInset();
    // Changes the inset by 44 + 48 = 92 points, up on entering and down on leaving. Working
    // relative to the current value keeps what else is in the inset, but it relies on the two
    // steps alternating, so edit should be switched only here once the page is up.
    inset.bottom += (edit ? 1 : -1) * (kFooterLift + kFooterHeight);
    waterflowView->setContentInset(inset);
    // Leaving drops all ticks, including those set by taps outside edit mode. Entering keeps them,
    // so goods opened earlier can show up ticked.
    if (!edit) {
        for (const auto& goods : dataArray) goods->selected = false;
        footer->resetView(false);
    }
    waterflowView->reloadData();
}

void QivMyLoveViewController::selectedBtClicked(bool allSelected) {
    // Reaches only the goods loaded so far; pages that have not been fetched are not part of the
    // selection.
    for (const auto& goods : dataArray) goods->selected = allSelected;
    waterflowView->reloadData();
}

void QivMyLoveViewController::deleteBtClicked() {
    // Gathers the records along with their ids: the ids go to the server, the records tell
    // didRemove what to take out. Ticked goods 12 and 40 give "12,40", the comma going in only
    // before the second and later ids.
    GoodsModelList ticked;
    std::string ids;
    for (const auto& goods : dataArray) {
        if (!goods->selected) continue;
        ticked.push_back(goods);
        if (!ids.empty()) ids += ',';
        ids += std::to_string(goods->goods_id);
    }
    // With nothing ticked a short hint is shown and no request goes out.
    if (ticked.empty()) {
        HUDHelper::addHUDInView(view(), "请选择要删除的作品", 1.0);
        return;
    }
    auto self = weakSelf<QivMyLoveViewController>();
    // The lambda holds its own copy of the ticked list, so what is taken out matches what was sent
    // even if ticks change while the request is out. On failure dataArray and the ticks stay as
    // they are, and the member can try again.
    FavoritesModel::removeFavoriteWithKey(
        DataStore::curMemberKey(), ids,
        RequestHUD::spinner(self, "删除中..."),
        RequestHUD::hidingSpinner(self, [ticked](QivMyLoveViewController& s, const std::string&) { s.didRemove(ticked); }),
        RequestHUD::failureText(self));
}

void QivMyLoveViewController::didRemove(const GoodsModelList& removed) {
    // Compares pointers, not goods_id, so exactly the records gathered for the request go; the
    // rest keep their order.
    std::erase_if(dataArray, [&](const GoodsModelPtr& goods) {
        return std::find(removed.begin(), removed.end(), goods) != removed.end();
    });
    // What is left is unticked.
    footer->resetView(false);
    waterflowView->reloadData();
    // Needed here too, since removing the last goods empties the page without a load. Edit mode
    // stays on after a removal.
    showWhetherEmpty();
}
