#pragma once
// The chat settings, the third tab of the chat tab controller: the client's
// automatic login, IP access and deleting a group's conversation on leaving
// it, showing the statistics of calls, the push options, the blacklist, the
// debug page and the push nickname, and the logout of the chat account. The
// switches set the client's settings at once; logging out empties the
// pending requests and tells the app the chat session ended.

#include <memory>

#include "app/widgets/ChatNotices.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/TableViewController.hpp"

class SettingsViewController : public ui::TableViewController, public ChatSettingsTab {
public:
    // The user-defaults flag the call screen reads.
    static constexpr const char* kShowCallInfoKey = "showCallInfo";
    static constexpr int kRowCount = 8;

    void viewDidLoad() override;

    // Reads the client's automatic-login and IP-access settings into their switches.
    void refreshConfig() override;
    void autoLoginChanged(ui::Switch& control);
    void useIpChanged(ui::Switch& control);
    void delConversationChanged(ui::Switch& control);
    void showCallInfoChanged(ui::Switch& control);
    void logoutAction();

    const std::shared_ptr<ui::Switch>& autoLoginSwitch();
    const std::shared_ptr<ui::Switch>& ipSwitch();
    const std::shared_ptr<ui::Switch>& delConversationSwitch();
    const std::shared_ptr<ui::Switch>& showCallInfoSwitch();
    const std::shared_ptr<ui::View>& footerView();

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return kRowCount; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<ui::Switch> makeSwitch(bool on, void (SettingsViewController::*changed)(ui::Switch&));

    std::shared_ptr<ui::Switch> autoLoginSwitch_;
    std::shared_ptr<ui::Switch> ipSwitch_;
    std::shared_ptr<ui::Switch> delConversationSwitch_;
    std::shared_ptr<ui::Switch> showCallInfoSwitch_;
    std::shared_ptr<ui::View> footerView_;
};
