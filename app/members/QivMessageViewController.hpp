#pragma once
// "消息": the member's messages hub, three rows "新评论", "新关注" and "新回复"
// with the count of what is new in each, as the server counts it whenever the
// hub shows (a list read on the way back is no longer new). A row opens its
// list.

#include <memory>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/base/Value.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class QivMessageViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 50;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void loadingData();
    // The three rows again, in their fixed order, from the counters.
    void refleshData(const SnsFriendModel& counters);

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataArray.size()); }
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // Each row {"title", "count"}.
    std::vector<base::Value> dataArray;
    std::shared_ptr<ui::TableView> mTableView;

private:
    void setRows(int comments, int attentions, int responds);

    // The first appearance is the load viewDidLoad started.
    bool appeared_ = false;
};
