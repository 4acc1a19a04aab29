#include "app/catalogue/QivMyLoveViewController.hpp"

#include <algorithm>

#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/catalogue/RAMCollectionViewCell.hpp"
#include "app/catalogue/XXBShopCell.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/FavoritesModel.hpp"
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
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(base::bind(self, [](auto& s, ui::Control&) {
        s.navigationController()->popViewControllerAnimated(true);
    })));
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

    footer = ui::makeView<QivSelectFooter>({0, bounds.height() - kFooterHeight, bounds.width(), kFooterHeight});
    footer->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin);
    footer->setBackgroundColor(gfx::Color::white());
    footer->setDelegate(weakSelf<QivSelectFooterDelegate>());
    footer->setHidden(true);
    view()->addSubview(footer);
    refreshData();
}

std::shared_ptr<XXBWaterFlowViewCell> QivMyLoveViewController::waterFlowView_cellAtIndex(XXBWaterFlowView& view,
                                                                                         int index) {
    auto cell = XXBWaterFlowViewCell::cellWithWaterFlowView<XXBShopCell>(view);
    cell->setBackgroundColor(gfx::Color::clear());
    cell->setGoodsModel(dataArray[static_cast<std::size_t>(index)], edit);
    return cell;
}

double QivMyLoveViewController::waterFlowView_heightAtIndex(XXBWaterFlowView& view, int index) {
    // A goods without a picture size gets the fallback height rather than a
    // tile too thin to see or tap.
    const double picture =
        RAMCollectionViewCell::imageHeightForGoods(*dataArray[static_cast<std::size_t>(index)], view.cellWidth());
    return picture + (edit ? XXBShopCell::kEditExtraHeight : 0);
}

void QivMyLoveViewController::waterFlowView_didSelectAtIndex(XXBWaterFlowView& view, int index) {
    const auto& goods = dataArray[static_cast<std::size_t>(index)];
    if (edit) {
        goods->selected = !goods->selected;
        view.reloadData();
        return;
    }
    auto detail = std::make_shared<QivPaintDetailViewController>();
    detail->init();
    detail->categoryType = goods->gc_id_1 - 1;
    detail->goods = goods;
    detail->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(detail, true);
}

void QivMyLoveViewController::refreshData() {
    curpage = 1;
    loadingData();
}

void QivMyLoveViewController::loadMoreData() {
    curpage += 1;
    loadingData();
}

void QivMyLoveViewController::loadingData() {
    auto self = weakSelf<QivMyLoveViewController>();
    const int page = curpage;
    FavoritesModel::getFavoritesListWithKey(
        DataStore::curMemberKey(), page,
        base::bind(self, [](QivMyLoveViewController& s) { HUDHelper::addHUDProgressInView(s.view(), "加载中。。。"); }),
        base::bind(self,
                   [page](QivMyLoveViewController& s, const GoodsModelList& goods) {
                       HUDHelper::hideAllHUDsForView(s.view(), false);
                       if (page == 1) {
                           // Fresh records carry no ticks: the footer starts over.
                           s.dataArray.clear();
                           s.footer->resetView(false);
                       }
                       s.dataArray.insert(s.dataArray.end(), goods.begin(), goods.end());
                       s.loadingFinish();
                   }),
        base::bind(self, [](QivMyLoveViewController& s, const base::Error& error) {
            HUDHelper::hideAllHUDsForView(s.view(), false);
            HUDHelper::addHUDInView(s.view(), error.message(), 1.5);
            s.loadingFinish();
        }));
}

void QivMyLoveViewController::loadingFinish() {
    waterflowView->reloadData();
    waterflowView->refreshHeader()->endRefreshing();
    waterflowView->refreshFooter()->endRefreshing();
}

void QivMyLoveViewController::editClicked() {
    edit = !edit;
    footer->setHidden(!edit);
    editButton->setTitle(edit ? "关闭" : "编辑", ui::ControlState::Normal);
    // The last tiles can still scroll up from behind the footer.
    auto inset = waterflowView->contentInset();
    inset.bottom += edit ? kFooterHeight : -kFooterHeight;
    waterflowView->setContentInset(inset);
    if (!edit) {
        for (const auto& goods : dataArray) goods->selected = false;
        footer->resetView(false);
    }
    waterflowView->reloadData();
}

void QivMyLoveViewController::selectedBtClicked(bool allSelected) {
    for (const auto& goods : dataArray) goods->selected = allSelected;
    waterflowView->reloadData();
}

void QivMyLoveViewController::deleteBtClicked() {
    GoodsModelList ticked;
    std::string ids;
    for (const auto& goods : dataArray) {
        if (!goods->selected) continue;
        ticked.push_back(goods);
        if (!ids.empty()) ids += ',';
        ids += std::to_string(goods->goods_id);
    }
    if (ticked.empty()) {
        HUDHelper::addHUDInView(view(), "请选择要删除的作品", 1.0);
        return;
    }
    auto self = weakSelf<QivMyLoveViewController>();
    FavoritesModel::removeFavoriteWithKey(
        DataStore::curMemberKey(), ids,
        base::bind(self, [](QivMyLoveViewController& s) { HUDHelper::addHUDProgressInView(s.view(), "删除中..."); }),
        base::bind(self,
                   [ticked](QivMyLoveViewController& s, const std::string&) {
                       HUDHelper::hideAllHUDsForView(s.view(), false);
                       s.didRemove(ticked);
                   }),
        base::bind(self, [](QivMyLoveViewController& s, const base::Error& error) {
            HUDHelper::hideAllHUDsForView(s.view(), false);
            HUDHelper::addHUDInView(s.view(), error.message(), 1.5);
        }));
}

void QivMyLoveViewController::didRemove(const GoodsModelList& removed) {
    std::erase_if(dataArray, [&](const GoodsModelPtr& goods) {
        return std::find(removed.begin(), removed.end(), goods) != removed.end();
    });
    // What is left is unticked.
    footer->resetView(false);
    waterflowView->reloadData();
}
