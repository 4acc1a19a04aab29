/*
 * Fetches the vouchers for one of two lists and hands the outcome to the inherited loadingStarted,
 * loaded and loadFailed. The choice depends on `state`, and `amount` matters just for the order
 * list, so a caller sets both before loadData runs. A tap comes in through picked, which passes
 * the voucher to the block if one was bound.
 */
#include "app/checkout/QivMyVoucherViewController.hpp"

#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/VoucherModel.hpp"
#include "platform/ui/NavigationController.hpp"

void QivMyVoucherViewController::init() {
    VoucherListViewController::init();
    setTitle("我的礼券");
}

void QivMyVoucherViewController::viewWillAppear(bool animated) {
    VoucherListViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void QivMyVoucherViewController::loadData() {
    // For a visitor the method ends here and no voucher request goes out.
    if (showEmptyForVisitor()) return;
    auto self = weakSelf<QivMyVoucherViewController>();
    auto start = base::bind(self, &QivMyVoucherViewController::loadingStarted);
    auto success = base::bind(self, [](QivMyVoucherViewController& s, const VoucherModelList& vouchers) {
        s.loaded(vouchers);
        // An empty result gets this notice in the order list alone, after loaded has taken the
        // empty list in.
        if (s.state == kForOrder && vouchers.empty()) HUDHelper::addHUDInView(s.view(), "没有可用礼券", 1.5);
    });
    auto failure = base::bind(self, [](QivMyVoucherViewController& s, const base::Error& error) { s.loadFailed(error, 1.5); });
    if (state == kForOrder) {
        VoucherModel::member_availablevoucher_listWithkey(DataStore::curMemberKey(), amount, std::move(start),
                                                          std::move(success), std::move(failure));
    } else {
        VoucherModel::member_voucher_listWithkey(DataStore::curMemberKey(), std::move(start), std::move(success),
                                                 std::move(failure));
    }
}

bool QivMyVoucherViewController::picked(const VoucherModelPtr& voucher) {
    // The list of owned vouchers picks nothing.
    if (!selectedVoucherBlock) return false;
    // The local copy keeps the callback alive while it runs, even if the call replaces the member
    // or lets go of this screen.
    auto block = selectedVoucherBlock;
    block(voucher);
    return true;
}
