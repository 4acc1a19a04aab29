#pragma once
// The messaging service's robots as the server lists them; a tap opens the
// one-to-one chat with the robot. Each fetch refills the robot registry; a
// failed one shows the robots of an earlier fetch, if the client has any.

#include <memory>
#include <vector>

#include "platform/ui/RefreshDropView.hpp"
#include "platform/ui/TableViewController.hpp"
#include "services/im/ImListeners.hpp"
#include "services/im/ImTypes.hpp"

// It listens to the client as every chat list does, though no event changes it.
class RobotListViewController : public ui::TableViewController,
                                public ui::RefreshDropViewDelegate,
                                public im::ChatListener {
public:
    ~RobotListViewController() override;
    void initWithStyle(ui::TableViewStyle style) override;
    void viewDidLoad() override;

    void reloadDataSource();

    std::vector<im::ImRobot> dataSource;
    const std::shared_ptr<ui::RefreshDropView>& slimeView();

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataSource.size()); }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override;
    void slimeRefreshStartRefresh(ui::RefreshDropView& refreshView) override;

private:
    void robotsArrived(const std::vector<im::ImRobot>& robots, const im::ImErrorOpt& error);
    std::shared_ptr<ui::RefreshDropView> slimeView_;
};
