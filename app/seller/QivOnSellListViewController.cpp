/*
 * Runs the on-sale lists: tabs by review state, rows loaded page by page, ticks and a footer for
 * batch actions, with kind(), requestList(), makeRow() and makeFooter() supplied by the subclass.
 * A tab tap or pull-down goes through pullDownOnSellRequest(), a pull-up through
 * pullUpOnSellRequest(); answers end in didReload(), didLoadPage() or didFail(), which drop those
 * of an older generation_. state is the tab asked for, shownState_ the tab whose rows are in view.
 * A tick lives in goods->selected, selectArray and the row's button, and these must agree.
 */
#include "app/seller/QivOnSellListViewController.hpp"

#include <algorithm>

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/widgets/ListNotice.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"

namespace {

constexpr double kOnSellTextSeconds = 1.5;

// The status bar and the navigation bar over the list.
double onSellTopBar() { return ui::Application::sharedApplication().statusBarFrame().height() + 44; }

}  // namespace

// Puts the list on its first tab; states count from 1, tab indexes from 0.
void QivOnSellListViewController::createFields() {
    page = 1;
    state = 1;
    onSellArray.clear();
    selectArray.clear();
}

void QivOnSellListViewController::createViews() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::fromRGB(242, 242, 242));
    setTitle(kind().title);
    addBackBarButtonItem();
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    scroll = LKScrollView::scrollWithFrame({0, 0, screen.width(), 50}, kind().tabs, 111);
    scroll->xl_buttonColorNormal = gfx::Color::black();
    scroll->xl_buttonColorSelected = gfx::Color::yellow();
    scroll->setBackgroundColor(gfx::Color::clear());
    root->addSubview(scroll);
    // At a screen height of 667 and a top bar of 64 the table is 503 high and ends at 551, just
    // above the footer, which buildFooter() puts at 667 - 114 = 553.
    tableView = ui::makeView<ui::TableView>({0, 48, screen.width(), screen.height() - onSellTopBar() - 100});
    tableView->setShowsHorizontalScrollIndicator(false);
    tableView->setShowsVerticalScrollIndicator(false);
    tableView->setTableFooterView(ui::makeView<ui::View>());
    tableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    tableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    root->addSubview(tableView);
}

void QivOnSellListViewController::viewDidLoad() {
    XFBaseViewController::viewDidLoad();
    // Comes after the base class's loading, so the footer lies over the views added by then.
    buildFooter();
    setHidesBottomBarWhenPushed(true);
}

void QivOnSellListViewController::buildFooter() {
    auto bar = makeFooter();
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    bar->setFrame({0, screen.height() - 114, screen.width(), OnSellFooterBase::kHeight});
    // Matches the state that createFields() starts with.
    bar->setState(1);
    bar->setUserInteractionEnabled(true);
    view()->addSubview(bar);
    auto self = weakSelf<QivOnSellListViewController>();
    bar->bindAllGoodsBtnClickBlockWithBlock(base::bind(self, &QivOnSellListViewController::allGoodsBtnStateClick));
    // Delete and the two shelf actions ask first: the tap opens an alert, whose tag carries the
    // choice on to alertView_clickedButtonAtIndex().
    bar->bindDelBtnClickBlockWithBlock(base::bind(self, [](QivOnSellListViewController& s) {
        s.confirm(kDeleteTag, "您确定要删除该商品吗?");
    }));
    bar->bindOffShelvesBtnClickBlockWithBlock(base::bind(self, [](QivOnSellListViewController& s) {
        s.confirm(kPullOffTag, "您确定要下架该商品吗?");
    }));
    bar->bindOnShelvesBtnClickBlockWithBlock(base::bind(self, [](QivOnSellListViewController& s) {
        s.confirm(kPullOnTag, "您确定要上架该商品吗?");
    }));
}

// Needs scroll and tableView from createViews(). The first load starts at the end, once the
// handlers are in place.
void QivOnSellListViewController::createEvents() {
    auto self = weakSelf<QivOnSellListViewController>();
    scroll->selectOrderEventClick = base::bind(self, &QivOnSellListViewController::selectTab);
    tableView->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock(
        base::bind(self, &QivOnSellListViewController::pullDownOnSellRequest)));
    tableView->setRefreshFooter(ui::RefreshFooter::footerWithRefreshingBlock(
        base::bind(self, &QivOnSellListViewController::pullUpOnSellRequest)));
    pullDownOnSellRequest();
}

void QivOnSellListViewController::viewWillAppear(bool animated) {
    XFBaseViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
    if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(true);
    // Back from the editing page: the goods may have a new name or price.
    if (editing_) {
        // Cleared before the reload, so a later appearance for another reason keeps the rows and
        // the ticks.
        editing_ = false;
        pullDownOnSellRequest();
    }
}

// Index 2 becomes state 3, the type then requested. The footer switches at once while the old rows
// stay until the answer; didFail() puts the tab back if the load fails.
void QivOnSellListViewController::selectTab(int index) {
    if (index < 0 || index >= static_cast<int>(kind().tabs.size())) return;
    state = index + 1;
    if (auto bar = footer()) {
        bar->setHidden(state == kind().footerHiddenIn);
        bar->setState(state);
    }
    pullDownOnSellRequest();
}

void QivOnSellListViewController::pullDownOnSellRequest() {
    // The new number makes the answers of requests still out stale. It and the state are copied
    // into the callbacks because both members may have changed when the answer arrives.
    const unsigned generation = ++generation_;
    const int asked = state;
    reloading_ = true;
    // A page still out is stale now and will return before clearing this flag itself, so without
    // this line pull-ups would stay refused.
    loadingPage_ = false;
    auto self = weakSelf<QivOnSellListViewController>();
    requestList(asked, 1, RequestHUD::spinner(self, kBusyText),
                base::bind(self, [generation, asked](QivOnSellListViewController& s, const std::vector<GoodsModelPtr>& goods) {
                    s.didReload(generation, asked, goods);
                }),
                base::bind(self, [generation, asked](QivOnSellListViewController& s, const base::Error& error) {
                    s.didFail(generation, asked, error);
                }));
}

void QivOnSellListViewController::pullUpOnSellRequest() {
    // A page asked while a reload or another page is out could land twice or
    // after rows of another tab.
    if (reloading_ || loadingPage_) {
        // The refused pull still has to be ended, or its refresh indicator would go on running.
        endfresh();
        return;
    }
    // Not raised here: a page belongs to the reload whose rows it extends, and a later reload
    // outdates both.
    const unsigned generation = generation_;
    const int asked = state;
    loadingPage_ = true;
    auto self = weakSelf<QivOnSellListViewController>();
    // page moves on when goods arrive, not here, so a page that failed is asked for again.
    requestList(asked, page, RequestHUD::spinner(self, kBusyText),
                base::bind(self, [generation, asked](QivOnSellListViewController& s, const std::vector<GoodsModelPtr>& goods) {
                    s.didLoadPage(generation, asked, goods);
                }),
                base::bind(self, [generation, asked](QivOnSellListViewController& s, const base::Error& error) {
                    s.didFail(generation, asked, error);
                }));
}

void QivOnSellListViewController::didReload(unsigned generation, int asked, const std::vector<GoodsModelPtr>& goods) {
    // A newer reload is out, and its own answer will clear the flags and the spinner.
    if (generation != generation_) return;
    reloading_ = false;
    // Has to come before the text below is added, as it would take that down too.
    HUDHelper::hideAllHUDsForView(view(), true);
    onSellArray.clear();
    // The next page to ask for: 2 after a first page with goods, 1 again after an empty one.
    page = 1;
    if (goods.empty()) {
        HUDHelper::addHUDInView(view(), "没有更多数据", kOnSellTextSeconds);
    } else {
        onSellArray = goods;
        page += 1;
    }
    showState(asked);
    resetSelectAll();
    // Ticks end with a reload, in the goods as in selectArray; otherwise ids of goods no longer
    // listed could reach a batch action.
    for (const auto& g : onSellArray) g->selected = false;
    selectArray.clear();
    tableView->reloadData();
    ListNotice::show(*tableView, onSellArray.empty() ? ListNotice::kNoGoods : "");
    endfresh();
}

void QivOnSellListViewController::didLoadPage(unsigned generation, int asked, const std::vector<GoodsModelPtr>& goods) {
    if (generation != generation_ || asked != shownState_) return;
    loadingPage_ = false;
    HUDHelper::hideAllHUDsForView(view(), true);
    if (goods.empty()) {
        HUDHelper::addHUDInView(view(), "没有更多数据", kOnSellTextSeconds);
    } else {
        // Appended, so earlier rows and their ticks stay. An empty page leaves page as it is, and
        // the next pull-up asks for the same one.
        onSellArray.insert(onSellArray.end(), goods.begin(), goods.end());
        tableView->reloadData();
        page += 1;
    }
    endfresh();
    // The new rows may be unticked, so the footer goes back to offering select-all; the ticks
    // already made stay.
    resetSelectAll();
}

// Serves reloads and pages alike, hence both flags are cleared. Rows and page aren't touched, so
// the next pull-up goes on where the list stood.
void QivOnSellListViewController::didFail(unsigned generation, int, const base::Error& error) {
    if (generation != generation_) return;
    reloading_ = false;
    loadingPage_ = false;
    endfresh();
    HUDHelper::hideAllHUDsForView(view(), true);
    HUDHelper::addHUDInView(view(), error.message(), kOnSellTextSeconds);
    if (onSellArray.empty()) ListNotice::show(*tableView, ListNotice::kLoadFailed);
    // The rows in view stay, and so does the tab they belong to.
    if (state != shownState_) showState(shownState_);
}

void QivOnSellListViewController::showState(int shown) {
    shownState_ = shown;
    // After a normal load the state already agrees, since selectTab() set it along with the
    // footer; the rest runs when the tab has to be taken back.
    if (state == shown) return;
    state = shown;
    if (scroll && shown - 1 < static_cast<int>(scroll->buttons().size())) {
        scroll->selectTitle(shown - 1);
    }
    if (auto bar = footer()) {
        bar->setHidden(state == kind().footerHiddenIn);
        bar->setState(state);
    }
}

void QivOnSellListViewController::endfresh() {
    if (auto header = tableView->refreshHeader()) header->endRefreshing();
    if (auto footerRefresh = tableView->refreshFooter()) footerRefresh->endRefreshing();
}

// Resets the footer's look and its select-all flag; goods and selectArray are left to the caller.
void QivOnSellListViewController::resetSelectAll() {
    auto bar = footer();
    if (!bar) return;
    bar->allGoodsBtn->setSelected(false);
    bar->allGoodsLabel->setText("全选");
    bar->checkImageView->setImage(gfx::Image::named("onSelluncheck"));
}

std::shared_ptr<ui::TableViewCell> QivOnSellListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    // Rows are found again by kIdentifier, so makeRow() must create them with it. Callbacks and
    // goods are set anew on each use.
    auto cell = std::dynamic_pointer_cast<OnSellRowBase>(table.dequeueReusableCellWithIdentifier(OnSellRowBase::kIdentifier));
    if (!cell) cell = makeRow();
    auto self = weakSelf<QivOnSellListViewController>();
    cell->bindCheckBtnClickBlockWithBlock(base::bind(self, &QivOnSellListViewController::tick));
    cell->bindEditBtnClickBlockWithBlock(base::bind(self, &QivOnSellListViewController::edit));
    cell->bindGoodsModelWithGm(onSellArray.at(static_cast<std::size_t>(indexPath.row)));
    return cell;
}

void QivOnSellListViewController::tick(const GoodsModelPtr& goods) {
    if (!goods) return;
    std::shared_ptr<OnSellRowBase> row;
    // The callback brings just the goods, so the row is looked up by the same pointer. A row out
    // of view isn't found, and the goods' own flag is flipped instead.
    for (const auto& cell : tableView->visibleCells()) {
        auto candidate = std::dynamic_pointer_cast<OnSellRowBase>(cell);
        if (candidate && candidate->curGm == goods) row = candidate;
    }
    const bool ticked = row ? !row->checkBtn->isSelected() : !goods->selected;
    if (row) row->checkBtn->setSelected(ticked);
    auto bar = footer();
    goods->selected = ticked;
    if (row) row->checkStateImageView->setImage(gfx::Image::named(ticked ? "onSellcheck" : "onSelluncheck"));
    if (ticked) {
        // Kept free of duplicates, because its size is compared with the rows and its ids are
        // sent. With 3 rows loaded, the third tick makes 3 == 3 and turns the footer to its
        // cancel-all text.
        if (std::find(selectArray.begin(), selectArray.end(), goods) == selectArray.end()) selectArray.push_back(goods);
        if (bar && selectArray.size() == onSellArray.size()) {
            bar->checkImageView->setImage(gfx::Image::named("onSellcheck"));
            bar->allGoodsLabel->setText("取消全选");
            bar->allGoodsBtn->setSelected(true);
        }
    } else {
        selectArray.erase(std::remove(selectArray.begin(), selectArray.end(), goods), selectArray.end());
        if (bar && selectArray.size() < onSellArray.size()) resetSelectAll();
    }
}

// Covers the rows loaded so far, not pages still to come. The selected flag of allGoodsBtn decides
// which way the tap goes. Goods ticked singly before are already in selectArray, so the search
// keeps them from being added twice.
void QivOnSellListViewController::allGoodsBtnStateClick() {
    auto bar = footer();
    if (!bar) return;
    const bool all = !bar->allGoodsBtn->isSelected();
    bar->allGoodsBtn->setSelected(all);
    if (all) {
        bar->checkImageView->setImage(gfx::Image::named("onSellcheck"));
        bar->allGoodsLabel->setText("取消全选");
        for (const auto& goods : onSellArray) {
            goods->selected = true;
            if (std::find(selectArray.begin(), selectArray.end(), goods) == selectArray.end()) selectArray.push_back(goods);
        }
    } else {
        bar->allGoodsLabel->setText("全选");
        bar->checkImageView->setImage(gfx::Image::named("onSelluncheck"));
        for (const auto& goods : onSellArray) goods->selected = false;
        selectArray.clear();
    }
    // Redraws the rows, which take their ticks from goods->selected.
    tableView->reloadData();
}

std::string QivOnSellListViewController::selectedIds() const {
    std::string ids;
    // Ids follow the order of ticking: 12 then 7 gives "12,7," and the last comma is cut. With no
    // ticks the string is empty, and pop_back must not be called on it.
    for (const auto& goods : selectArray) ids += std::to_string(goods->goods_id) + ",";
    if (!ids.empty()) ids.pop_back();
    return ids;
}

void QivOnSellListViewController::confirm(int tag, const char* message) {
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("提示", message, weakSelf<ui::AlertViewDelegate>(), "取消", {"确定"});
    alert->setTag(tag);
    alert->show();
}

void QivOnSellListViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) {
    // Index 1 is the confirming button; another index leaves the goods as they are.
    if (index != 1) return;
    switch (alert.tag()) {
        case kDeleteTag: delBtnClick(); break;
        case kPullOffTag: offShelvesBtnClick(); break;
        case kPullOnTag: onShelvesBtnClick(); break;
        default: break;
    }
}

void QivOnSellListViewController::delBtnClick() { batch(&GoodsModel::member_toexamine_delWithkey, "删除成功"); }
void QivOnSellListViewController::offShelvesBtnClick() { batch(&GoodsModel::member_pulloff_shelvesWithkey, "下架成功"); }
void QivOnSellListViewController::onShelvesBtnClick() { batch(&GoodsModel::member_pullon_shelvesWithkey, "上架成功"); }

// Shared by the three footer actions, which differ in the model function and the text shown.
// Success reloads the list and so drops the ticks; a failure leaves rows and ticks for another
// try.
void QivOnSellListViewController::batch(
    void (*operation)(const std::string&, const std::string&, QivStartBlock, QivTextBlock, QivFaileBlock),
    const char* doneText) {
    auto self = weakSelf<QivOnSellListViewController>();
    const std::string text = doneText;
    operation(DataStore::curMemberKey(), selectedIds(), RequestHUD::spinner(self, kBusyText),
              base::bind(self, [text](QivOnSellListViewController& s, const std::string&) {
                  HUDHelper::hideAllHUDsForView(s.view(), true);
                  HUDHelper::addHUDInView(s.view(), text, kOnSellTextSeconds);
                  s.pullDownOnSellRequest();
              }),
              base::bind(self, [](QivOnSellListViewController& s, const base::Error& error) {
                  HUDHelper::hideAllHUDsForView(s.view(), true);
                  HUDHelper::addHUDInView(s.view(), error.message(), kOnSellTextSeconds);
              }));
}

void QivOnSellListViewController::edit(const GoodsModelPtr& goods) {
    editPage = ui::makeController<QivEditGoodsViewController>();
    editPage->pType = kind().pType;
    editPage->gm = goods;
    editPage->setHidesBottomBarWhenPushed(true);
    // Takes the result of the push, so viewWillAppear() reloads just when an editing page was
    // opened. The page has its type and goods by then.
    editing_ = pushScreen(*this, editPage);
}
