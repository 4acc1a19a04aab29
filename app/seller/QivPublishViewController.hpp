#pragma once
// The oldest seller centre: the three kinds to publish as text buttons
// leading to the earlier terms page, and five entries: the paintings, videos
// and clothing on sale, the orders to ship with their count, and the refunds.
// Every entry wants a signed-in member (the login is presented over it); there
// is no verification gate here.

#include <memory>
#include <vector>

#include "app/foundation/XFBaseViewController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/TableView.hpp"

class QivPublishViewController : public XFBaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "QivPublishTableViewCell";

    void viewDidAppear(bool animated) override;

    void setRightButton();
    void buttonClick(ui::Control& button);
    void jumpToDeptInfoViewController();

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 5; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return 44.0;
    }
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&, int) override { return 0.0; }
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

    std::shared_ptr<ui::TableView> tableView;
    // "绘画", "影像", "原创", tagged 1 to 3.
    std::vector<std::shared_ptr<ui::Button>> kindButtons;

protected:
    void createViews() override;

private:
    // False, with the login presented, when nobody is signed in.
    bool signedIn();
};
