#pragma once
// The vouchers usable for buying a video ("影像礼券"); a tap hands the voucher
// to the video checkout and closes the list.

#include <functional>
#include <memory>

#include "app/model/ModelForward.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class QivVideoVoucherViewController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    void init() override;
    void viewDidLoad() override;
    void loadData();

    // Set by the opener before the list shows.
    std::function<void(const VoucherModelPtr& voucher)> videoblock;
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
