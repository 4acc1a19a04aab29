#pragma once
// The older payment method list, choosing only: a tap hands the method to the
// pick block and closes the list; without a block a tap does nothing. No
// screen opens it; the picker in use is PayMentWayViewController.

#include <memory>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class PayMentModeViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    using PickBlock = base::Callback<void(const PaymentModelPtr& method)>;

    void init() override;
    void viewDidLoad() override;

    void bindPayMentModeWithPy(PickBlock block) { pyblock = std::move(block); }
    void backButtonClicked();
    void backBtnClick() { backButtonClicked(); }

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(arr.size()); }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::shared_ptr<ui::TableView> mainTableView;
    std::vector<PaymentModelPtr> arr;
    PickBlock pyblock;
};
