/*
 * Runs a voucher table whose fetching and tap handling are left to a subclass. viewDidLoad builds
 * the table hidden and then calls loadData; loaded and loadFailed are the two ends of a load, and
 * both take down the progress HUD and close the pull-down. dataArray is the shared state: loaded
 * replaces it, and the row callbacks read it by index.
 */
#include "app/checkout/VoucherListViewController.hpp"

#include "app/checkout/QivMyVoucherTableViewCell.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/widgets/ListNotice.hpp"
#include "platform/base/Error.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshHeader.hpp"

void VoucherListViewController::viewDidLoad() {
    // The button and the pull-down get a weak reference, so views that the screen owns do not keep
    // the screen alive in turn.
    auto self = weakSelf<VoucherListViewController>();
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(base::bind(self, &VoucherListViewController::back)));
    auto root = view();
    root->setBackgroundColor(gfx::Color::fromRGB(235, 233, 235));
    const auto bounds = root->bounds();
    mTableView = ui::makeView<ui::TableView>();
    mTableView->initWithFrame_style({0, 10, bounds.width(), bounds.height() - 10}, ui::TableViewStyle::Plain);
    mTableView->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
    mTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    mTableView->setBackgroundColor(gfx::Color::clear());
    mTableView->registerClass<QivMyVoucherTableViewCell>(QivMyVoucherTableViewCell::kIdentifier);
    mTableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    mTableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    mTableView->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock(base::bind(self, &VoucherListViewController::loadData)));
    // Nothing shows until a list has come.
    mTableView->setHidden(true);
    root->addSubview(mTableView);
    // Must stay last: a load may answer at once, as showEmptyForVisitor does through loaded, which
    // needs mTableView to exist.
    loadData();
}

// Goes through loaded with an empty list, so a pull-down started by a visitor is closed as well.
// The result tells the caller that the load is already answered.
bool VoucherListViewController::showEmptyForVisitor() {
    if (!DataStore::curMemberKey().empty()) return false;
    loaded({});
    return true;
}

void VoucherListViewController::loadingStarted() { HUDHelper::addHUDProgressInView(view(), "加载中。。。"); }

void VoucherListViewController::loaded(const VoucherModelList& vouchers) {
    HUDHelper::hideAllHUDsForView(view(), false);
    dataArray = vouchers;
    mTableView->setHidden(false);
    mTableView->reloadData();
    ListNotice::show(*mTableView, dataArray.empty() ? ListNotice::kNoVouchers : "");
    if (const auto& header = mTableView->refreshHeader()) header->endRefreshing();
}

void VoucherListViewController::loadFailed(const base::Error& error, double seconds) {
    // Old HUDs go first; in the other order this call would also take away the error message added
    // next.
    HUDHelper::hideAllHUDsForView(view(), false);
    HUDHelper::addHUDInView(view(), error.message(), seconds);
    if (const auto& header = mTableView->refreshHeader()) header->endRefreshing();
    // Rows already shown stay; with none, the list says the load failed.
    if (dataArray.empty()) {
        // After a failed first load the table is still hidden from viewDidLoad, so it has to be
        // shown for the notice to be seen.
        mTableView->setHidden(false);
        ListNotice::show(*mTableView, ListNotice::kLoadFailed);
    }
}

int VoucherListViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataArray.size());
}

std::shared_ptr<ui::TableViewCell> VoucherListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto row = tableView.dequeueReusableCell<QivMyVoucherTableViewCell>(QivMyVoucherTableViewCell::kIdentifier, indexPath);
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index < dataArray.size() && dataArray[index]) {
        row->refleshData(*dataArray[index], static_cast<float>(tableView.bounds().width()),
                         static_cast<float>(QivMyVoucherTableViewCell::kRowHeight));
    }
    return row;
}

std::optional<double> VoucherListViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return QivMyVoucherTableViewCell::kRowHeight;
}

void VoucherListViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A negative row becomes a huge unsigned number and fails the range check, as row 3 does in a
    // list of 3. The screen closes only if picked returns true.
    if (row < dataArray.size() && picked(dataArray[row])) back();
}

void VoucherListViewController::back() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
