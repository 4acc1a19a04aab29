/*
 * Fetches the current member's video vouchers into the inherited list and hands a tapped one to
 * videoblock. Start, success and failure of the request each come back through a callback bound to
 * weakSelf.
 */
#include "app/checkout/QivVideoVoucherViewController.hpp"

#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/VoucherModel.hpp"

void QivVideoVoucherViewController::init() {
    VoucherListViewController::init();
    setTitle("影像礼券");
}

void QivVideoVoucherViewController::loadData() {
    // When this answers true the method ends here and no request is sent.
    if (showEmptyForVisitor()) return;
    auto self = weakSelf<QivVideoVoucherViewController>();
    VoucherModel::member_avavideovoucher_listWithkey(
        DataStore::curMemberKey(), base::bind(self, &QivVideoVoucherViewController::loadingStarted),
        base::bind(self,
                   [](QivVideoVoucherViewController& s, const VoucherModelList& vouchers) {
                       // An empty list leaves no rows to tap, even where a list showed before.
                       s.loaded(vouchers);
                       if (vouchers.empty()) HUDHelper::addHUDInView(s.view(), "你目前还没有任何影像礼卷", 1.0);
                   }),
        base::bind(self, [](QivVideoVoucherViewController& s, const base::Error& error) { s.loadFailed(error, 1.0); }));
}

bool QivVideoVoucherViewController::picked(const VoucherModelPtr& voucher) {
    if (videoblock) {
        // Runs a copy, so the callback in progress stays alive even if videoblock is replaced or
        // cleared meanwhile.
        auto block = videoblock;
        block(voucher);
    }
    return true;
}
