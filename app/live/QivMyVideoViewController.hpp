#pragma once
// The member's bought videos, "我的影像": one row per video paid for, read
// whole from the server, reloaded by pulling down and whenever
// "refleshAddressListView" is posted. A failed load keeps the rows shown, or
// says it failed when there are none. A row opens the goods detail, where a
// bought video plays. Back returns one screen with `backTag` 3 (opened from
// the mine page's counter), else to the root of the stack (after a purchase,
// past the checkout).
//
// The edit mode (ticking rows, ticking all, deleting the ticked ones) is
// entered by editClicked alone; no control of the screen leads there.

#include <memory>
#include <optional>

#include "app/model/GoodsModel.hpp"
#include "app/widgets/QivSelectFooter.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class QivMyVideoViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public QivSelectFooterDelegate {
public:
    static constexpr int kBackOneScreen = 3;
    static constexpr double kFooterHeight = 48;

    void viewDidLoad() override;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void selectedBtClicked(bool allSelected) override;
    void deleteBtClicked() override;

    void loadingData();
    void backButtonClicked();
    // "编辑" enters the edit mode and the button then reads "关闭"; any other
    // title leaves it, clearing every tick.
    void editClicked(ui::Button& button);
    // The edit button a bar would carry; the screen installs none.
    std::shared_ptr<ui::BarButtonItem> rightButtonWithTitle(const std::string& title);

    int backTag = 0;
    std::shared_ptr<ui::TableView> mTableView;
    GoodsModelList dataArray;
    std::shared_ptr<QivSelectFooter> footer;
    bool edit = false;

private:
    void listArrived(const GoodsModelList& videos);
    void listFailed();
    void endRefreshing();
};
