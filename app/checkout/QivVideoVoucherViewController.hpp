#pragma once
// The vouchers usable for buying a video ("影像礼券"); a tap hands the voucher
// to the video checkout and closes the list.

#include "platform/base/Callback.hpp"

#include "app/checkout/VoucherListViewController.hpp"

class QivVideoVoucherViewController : public VoucherListViewController {
public:
    void init() override;
    void loadData() override;

    // Set by the opener before the list shows.
    base::Callback<void(const VoucherModelPtr& voucher)> videoblock;

protected:
    bool picked(const VoucherModelPtr& voucher) override;
};
