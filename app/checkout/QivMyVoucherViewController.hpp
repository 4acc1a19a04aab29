#pragma once
// The member's vouchers ("我的礼券"): all of them, or, for an order, those
// usable for its amount, where a tap hands the voucher back to the order and
// closes the list. The list stays hidden until a load has answered.

#include <memory>

#include "app/foundation/Money.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class QivMyVoucherViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    // The `state` of the list of vouchers usable for an order.
    static constexpr int kForOrder = 3;
    using SelectedBlock = base::Callback<void(const VoucherModelPtr& voucher)>;

    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void bindSelectedVourchWithBlock(SelectedBlock block) { selectedVoucherBlock = std::move(block); }
    // Asks for the list again (also what the pull-down does).
    void loadData();

    // kForOrder lists the vouchers usable for `amount`; anything else all of them.
    int state = 0;
    Money amount;
    SelectedBlock selectedVoucherBlock;
    std::shared_ptr<ui::TableView> mTableView;
    VoucherModelList dataArray;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

private:
    void back();
};
