#pragma once
// The vouchers usable for buying a video ("影像礼券"); a tap hands the voucher
// to the video checkout and closes the list.

#include <functional>

#include "app/checkout/VoucherListViewController.hpp"

class QivVideoVoucherViewController : public VoucherListViewController {
public:
    void init() override;
    void loadData() override;

    // Set by the opener before the list shows.
    std::function<void(const VoucherModelPtr& voucher)> videoblock;

protected:
    bool picked(const VoucherModelPtr& voucher) override;
};
