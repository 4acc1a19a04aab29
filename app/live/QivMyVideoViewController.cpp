#include "app/live/QivMyVideoViewController.hpp"

#include <algorithm>

#include "app/QivCore/RequestHUD.hpp"
#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/live/QivMyVideoCell.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/ListNotice.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshHeader.hpp"

namespace {

constexpr const char* kListsChanged = "refleshAddressListView";

}  // namespace

void QivMyVideoViewController::viewDidLoad() {
    setTitle("我的影像");
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivMyVideoViewController>();
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(self, [](QivMyVideoViewController& s, ui::Control&) { s.backButtonClicked(); })));
    dataArray.clear();
    mTableView = ui::makeView<ui::TableView>();
    mTableView->initWithFrame_style(view()->bounds(), ui::TableViewStyle::Plain);
    mTableView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    mTableView->setBackgroundColor(gfx::Color::clear());
    mTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    // No empty rows under the last one.
    mTableView->setTableFooterView(ui::makeView<ui::View>());
    mTableView->registerClass<QivMyVideoCell>(QivMyVideoCell::kIdentifier);
    mTableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    mTableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    mTableView->setHidden(true);
    view()->addSubview(mTableView);
    edit = false;
    mTableView->setRefreshHeader(
        ui::RefreshHeader::headerWithRefreshingBlock(base::bind(self, &QivMyVideoViewController::loadingData)));
    loadingData();

    const auto bounds = view()->bounds();
    footer = ui::makeView<QivSelectFooter>({0, bounds.height() - kFooterHeight, bounds.width(), kFooterHeight});
    footer->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin);
    footer->setBackgroundColor(gfx::Color::white());
    footer->setDelegate(weakSelf<QivSelectFooterDelegate>());
    footer->setHidden(true);
    view()->addSubview(footer);

    base::NotificationCenter::defaultCenter().addObserver(
        self.lock(), kListsChanged,
        base::bind(self, [](QivMyVideoViewController& s, const base::Notification&) { s.loadingData(); }));
}

void QivMyVideoViewController::loadingData() {
    // A visitor has bought nothing, and an empty key could only be refused.
    if (DataStore::curMemberKey().empty()) {
        endRefreshing();
        return;
    }
    auto self = weakSelf<QivMyVideoViewController>();
    MemberModel::member_buy_videosWithkey(
        DataStore::curMemberKey(), RequestHUD::spinner(self, "加载中。。。"),
        RequestHUD::hidingSpinner(self, &QivMyVideoViewController::listArrived),
        RequestHUD::failureText(self, [](QivMyVideoViewController& s, const base::Error&) { s.listFailed(); }));
}

// Rows already shown stay; with nothing to keep, the list says the load failed
// (and its pull-down loads it again).
void QivMyVideoViewController::listFailed() {
    endRefreshing();
    if (!dataArray.empty()) return;
    mTableView->setHidden(false);
    ListNotice::show(*mTableView, ListNotice::kLoadFailed);
}

void QivMyVideoViewController::listArrived(const GoodsModelList& videos) {
    dataArray = videos;
    mTableView->setHidden(false);
    mTableView->reloadData();
    ListNotice::show(*mTableView, dataArray.empty() ? ListNotice::kNoBoughtVideos : "");
    endRefreshing();
}

void QivMyVideoViewController::endRefreshing() { mTableView->refreshHeader()->endRefreshing(); }

std::shared_ptr<ui::TableViewCell> QivMyVideoViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<QivMyVideoCell>(QivMyVideoCell::kIdentifier, indexPath);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->contentView()->setBackgroundColor(gfx::Color::white());
    cell->refleshData(*dataArray.at(static_cast<std::size_t>(indexPath.row)),
                      static_cast<float>(view()->bounds().width()), static_cast<float>(QivMyVideoCell::kRowHeight),
                      edit);
    return cell;
}

std::optional<double> QivMyVideoViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return QivMyVideoCell::kRowHeight;
}

void QivMyVideoViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
    const auto& goods = dataArray.at(static_cast<std::size_t>(indexPath.row));
    if (edit) {
        goods->selected = !goods->selected;
        tableView.reloadData();
        return;
    }
    auto detail = std::make_shared<QivPaintDetailViewController>();
    detail->init();
    detail->isVedio = 1;
    detail->goods = goods;
    detail->categoryType = QivPaintDetailViewController::kVideo;
    pushScreen(*this, detail);
}

void QivMyVideoViewController::backButtonClicked() {
    if (backTag == kBackOneScreen) {
        popScreen(*this);
    } else if (auto nav = navigationController()) {
        nav->popToRootViewControllerAnimated(true);
    }
}

std::shared_ptr<ui::BarButtonItem> QivMyVideoViewController::rightButtonWithTitle(const std::string& title) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, 42, 44});
    button->setBackgroundColor(gfx::Color::clear());
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    button->addTarget(sharedSelf<QivMyVideoViewController>(), &QivMyVideoViewController::editClicked,
                      ui::ControlEvents::TouchUpInside);
    auto item = std::make_shared<ui::BarButtonItem>();
    item->initWithCustomView(button);
    return item;
}

void QivMyVideoViewController::editClicked(ui::Button& button) {
    const auto bounds = view()->bounds();
    if (button.titleLabel()->text() == "编辑") {
        edit = true;
        footer->setHidden(false);
        button.setTitle("关闭", ui::ControlState::Normal);
        mTableView->setFrame({bounds.minX(), bounds.minY(), bounds.width(), bounds.height() - kFooterHeight});
    } else {
        edit = false;
        footer->setHidden(true);
        button.setTitle("编辑", ui::ControlState::Normal);
        for (const auto& goods : dataArray) goods->selected = false;
        footer->resetView(false);
        mTableView->setFrame(bounds);
    }
    mTableView->reloadData();
}

void QivMyVideoViewController::selectedBtClicked(bool allSelected) {
    for (const auto& goods : dataArray) goods->selected = allSelected;
    mTableView->reloadData();
}

// A bought video cannot be given back, and the favorites' removal would only
// drop the member's favorites of the same goods: the ticked rows leave this
// list, and the next load shows every purchase again.
void QivMyVideoViewController::deleteBtClicked() {
    if (std::none_of(dataArray.begin(), dataArray.end(), [](const GoodsModelPtr& g) { return g->selected; })) {
        HUDHelper::addHUDInView(view(), "请选择要删除的作品", 1.0);
        return;
    }
    std::erase_if(dataArray, [](const GoodsModelPtr& goods) { return goods->selected; });
    mTableView->reloadData();
}
