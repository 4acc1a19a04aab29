#include "app/checkout/QivVideoVoucherViewController.hpp"

#include "app/checkout/QivMyVoucherTableViewCell.hpp"
#include "app/checkout/VoucherList.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/VoucherModel.hpp"
#include "platform/ui/NavigationController.hpp"

void QivVideoVoucherViewController::init() {
    ui::ViewController::init();
    setTitle("影像礼券");
}

void QivVideoVoucherViewController::viewDidLoad() {
    auto self = weakSelf<QivVideoVoucherViewController>();
    mTableView = VoucherList::build(*this, base::bind(self, &QivVideoVoucherViewController::back),
                                    base::bind(self, &QivVideoVoucherViewController::loadData));
    loadData();
}

void QivVideoVoucherViewController::loadData() {
    auto self = weakSelf<QivVideoVoucherViewController>();
    VoucherModel::member_avavideovoucher_listWithkey(
        DataStore::curMemberKey(),
        base::bind(self, [](QivVideoVoucherViewController& s) { HUDHelper::addHUDProgressInView(s.view(), "加载中。。。"); }),
        base::bind(self,
                   [](QivVideoVoucherViewController& s, const VoucherModelList& vouchers) {
                       HUDHelper::hideAllHUDsForView(s.view(), false);
                       s.dataArray = vouchers;
                       if (vouchers.empty()) {
                           // No rows left to tap, even where a list showed before.
                           s.mTableView->reloadData();
                           VoucherList::endRefreshing(*s.mTableView);
                           HUDHelper::addHUDInView(s.view(), "你目前还没有任何影像礼卷", 1.0);
                           return;
                       }
                       VoucherList::show(*s.mTableView);
                   }),
        base::bind(self, [](QivVideoVoucherViewController& s, const base::Error& error) {
            HUDHelper::hideAllHUDsForView(s.view(), false);
            HUDHelper::addHUDInView(s.view(), error.message(), 1.0);
            VoucherList::endRefreshing(*s.mTableView);
        }));
}

int QivVideoVoucherViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataArray.size());
}

std::shared_ptr<ui::TableViewCell> QivVideoVoucherViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    return VoucherList::cell(tableView, indexPath, dataArray);
}

std::optional<double> QivVideoVoucherViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                      const ui::IndexPath&) {
    return QivMyVoucherTableViewCell::kRowHeight;
}

void QivVideoVoucherViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= dataArray.size()) return;
    if (videoblock) {
        auto block = videoblock;
        block(dataArray[row]);
    }
    back();
}

void QivVideoVoucherViewController::back() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
