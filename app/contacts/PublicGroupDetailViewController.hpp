#pragma once
// One public group (its name, owner and description) and the button to
// join it: at once when it is open to anyone, by a request with a message to
// the owner when it needs approval. The button stays off until the group is
// known and for a group the member belongs to.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AlertView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewController.hpp"
#include "services/im/ImTypes.hpp"

class PublicGroupDetailViewController : public ui::TableViewController, public ui::AlertViewDelegate {
public:
    void initWithGroupId(const std::string& groupId);
    void viewDidLoad() override;

    void fetchGroupInfo();
    void reloadSubviewsInfo();
    static bool isJoined(const std::optional<im::ImGroup>& group);
    void joinAction();
    void showMessageAlertView();
    void joinGroup(const std::string& groupId);
    void applyJoinGroup(const std::string& groupId, const std::string& groupName, const std::string& message);
    // The description row's height for that text.
    static double descriptionHeight(const std::string& description);

    std::string groupId;
    std::optional<im::ImGroup> group;
    const std::shared_ptr<ui::View>& headerView();
    const std::shared_ptr<ui::View>& footerView();
    const std::shared_ptr<ui::Button>& footerButton() {
        footerView();
        return footerButton_;
    }
    const std::shared_ptr<ui::Label>& nameLabel() {
        headerView();
        return nameLabel_;
    }

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 2; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

private:
    // Failed fetches leave the group unknown: nothing to join by.
    bool fetched_ = false;
    std::shared_ptr<ui::View> headerView_;
    std::shared_ptr<ui::View> footerView_;
    std::shared_ptr<ui::Button> footerButton_;
    std::shared_ptr<ui::Label> nameLabel_;
};
