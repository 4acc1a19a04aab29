#pragma once
// The member's vouchers ("我的礼券"): all of them, or, for an order, those
// usable for its amount, where a tap hands the voucher back to the order and
// closes the list.

#include "app/checkout/VoucherListViewController.hpp"
#include "app/foundation/Money.hpp"
#include "platform/base/Callback.hpp"

class QivMyVoucherViewController : public VoucherListViewController {
public:
    // The `state` of the list of vouchers usable for an order.
    static constexpr int kForOrder = 3;
    using SelectedBlock = base::Callback<void(const VoucherModelPtr& voucher)>;

    void init() override;
    void viewWillAppear(bool animated) override;
    void loadData() override;

    void bindSelectedVourchWithBlock(SelectedBlock block) { selectedVoucherBlock = std::move(block); }

    // kForOrder lists the vouchers usable for `amount`; anything else all of them.
    int state = 0;
    Money amount;
    SelectedBlock selectedVoucherBlock;

protected:
    bool picked(const VoucherModelPtr& voucher) override;
};
