#include "app/checkout/QivMyVoucherViewController.hpp"

#include "app/checkout/QivMyVoucherTableViewCell.hpp"
#include "app/checkout/VoucherList.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/VoucherModel.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/RefreshHeader.hpp"

void QivMyVoucherViewController::init() {
    ui::ViewController::init();
    setTitle("我的礼券");
}

void QivMyVoucherViewController::viewDidLoad() {
    auto self = weakSelf<QivMyVoucherViewController>();
    mTableView = VoucherList::build(*this, base::bind(self, &QivMyVoucherViewController::back),
                                    base::bind(self, &QivMyVoucherViewController::loadData));
    loadData();
}

void QivMyVoucherViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void QivMyVoucherViewController::loadData() {
    auto self = weakSelf<QivMyVoucherViewController>();
    auto start = base::bind(self, [](QivMyVoucherViewController& s) { HUDHelper::addHUDProgressInView(s.view(), "加载中。。。"); });
    auto success = base::bind(self, [](QivMyVoucherViewController& s, const VoucherModelList& vouchers) {
        HUDHelper::hideAllHUDsForView(s.view(), false);
        s.dataArray = vouchers;
        if (s.state == kForOrder && vouchers.empty()) HUDHelper::addHUDInView(s.view(), "没有可用礼券", 1.5);
        VoucherList::show(*s.mTableView);
    });
    auto failure = base::bind(self, [](QivMyVoucherViewController& s, const base::Error& error) {
        HUDHelper::hideAllHUDsForView(s.view(), false);
        HUDHelper::addHUDInView(s.view(), error.message(), 1.5);
        VoucherList::endRefreshing(*s.mTableView);
    });
    if (state == kForOrder) {
        VoucherModel::member_availablevoucher_listWithkey(DataStore::curMemberKey(), amount, std::move(start),
                                                          std::move(success), std::move(failure));
    } else {
        VoucherModel::member_voucher_listWithkey(DataStore::curMemberKey(), std::move(start), std::move(success),
                                                 std::move(failure));
    }
}

int QivMyVoucherViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataArray.size());
}

std::shared_ptr<ui::TableViewCell> QivMyVoucherViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    return VoucherList::cell(tableView, indexPath, dataArray);
}

std::optional<double> QivMyVoucherViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                    const ui::IndexPath&) {
    return QivMyVoucherTableViewCell::kRowHeight;
}

void QivMyVoucherViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // The list of owned vouchers picks nothing.
    if (!selectedVoucherBlock) return;
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= dataArray.size()) return;
    auto block = selectedVoucherBlock;
    block(dataArray[row]);
    back();
}

void QivMyVoucherViewController::back() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
