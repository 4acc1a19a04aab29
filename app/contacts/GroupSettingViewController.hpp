#pragma once
// The signed-in user's own settings for one group: whether its messages are
// blocked (members only) and whether they raise push notifications. The
// owner's push switch saves at once; a member saves both with the save
// button. A failed change says so and the screen stays.

#include <memory>

#include "platform/ui/Switch.hpp"
#include "platform/ui/TableViewController.hpp"
#include "services/im/ImTypes.hpp"

class GroupSettingViewController : public ui::TableViewController {
public:
    void initWithGroup(const im::ImGroup& group);
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void back();
    void pushSwitchChanged();
    void blockSwitchChanged();
    void saveAction();
    void isIgnoreGroup(bool ignore);

    im::ImGroup group;
    bool isOwner = false;
    std::shared_ptr<ui::Switch> pushSwitch;
    std::shared_ptr<ui::Switch> blockSwitch;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return 50;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override {
        table.deselectRowAtIndexPath(indexPath, true);
    }

private:
    bool isPushRow(int row) const;
    void showSaved(const im::ImErrorOpt& error);
};
