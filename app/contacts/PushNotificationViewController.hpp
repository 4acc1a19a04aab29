#pragma once
// The push options of the chat account: whether notices show the message's
// details, and the no-disturb period (all day, the night hours 22 to 7, or
// off). Choices are collected on the screen and sent in one step by the
// save button, only when something changed; the screen closes once the
// service took them, and stays, saying so, when it did not.

#include <memory>
#include <string>

#include "platform/ui/Switch.hpp"
#include "platform/ui/TableViewController.hpp"

class PushNotificationViewController : public ui::TableViewController {
public:
    // Rows of the no-disturb section, numbered as the client numbers the states.
    enum NoDisturbRow { kAllDay = 0, kNight = 1, kOff = 2 };

    void initWithStyle(ui::TableViewStyle style) override;
    void viewDidLoad() override;

    void refreshPushOptions();
    void pushDisplayChanged(ui::Switch& control);
    void savePushOptions();

    int pushDisplayStyle = 0;
    int noDisturbingStatus = -1;
    int noDisturbingStart = -1;
    int noDisturbingEnd = -1;
    std::string nickName;
    const std::shared_ptr<ui::Switch>& pushDisplaySwitch();

    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override { return section == 0 ? 1 : 3; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    std::optional<std::string> tableView_titleForHeaderInSection(ui::TableView&, int section) override;
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&, int section) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

private:
    void setNoDisturbing(int status, int start, int end);
    std::shared_ptr<ui::Switch> pushDisplaySwitch_;
};
