#pragma once
// "新关注": the members who began to follow the signed-in member and whom the
// member has not yet answered. "关注" follows one back, "忽略" ignores them;
// either takes the row away once the server accepts it.

#include <memory>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class CusButton;

class QivNewFollowerViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 58;

    void viewDidLoad() override;

    void loadingData();
    void loadingFinish();
    void addButtonClicked(CusButton& button);
    void ignoreButtonClicked(CusButton& button);

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataArray.size()); }
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;

    std::shared_ptr<ui::TableView> mTableView;
    std::vector<SnsFriendModelPtr> dataArray;

private:
    void didLoad(const std::vector<SnsFriendModelPtr>& followers);
    void didAnswer(const SnsFriendModelPtr& follower);
};
