#pragma once
// What the two voucher lists share: the screen's bones (back button,
// background, a table that stays hidden until a list has come or failed, a
// pull-down that loads again), their rows, and a tap that hands the voucher on.

#include <memory>
#include <string>

#include "app/model/ModelForward.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

namespace base {
struct Error;
}

class VoucherListViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    void viewDidLoad() override;
    // Asks for the list (also what the pull-down does).
    virtual void loadData() = 0;

    std::shared_ptr<ui::TableView> mTableView;
    VoucherModelList dataArray;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

protected:
    // The tapped voucher; true when it was handed on and the list closes.
    virtual bool picked(const VoucherModelPtr& voucher) = 0;
    // A visitor has no vouchers to ask for: the list shows empty. True then.
    bool showEmptyForVisitor();
    void loadingStarted();
    // The list replaces the last one; the table shows it, or says it is empty.
    void loaded(const VoucherModelList& vouchers);
    // The error's text for `seconds`; what showed before stays, and a list
    // with nothing to keep says the load failed.
    void loadFailed(const base::Error& error, double seconds);
    void back();
};
