#pragma once
// Sends a friend request with a short message to a chat user named by hand.
// Searching asks no server: the typed name becomes the one row, and the
// checks (oneself, a buddy already, a request already sent, a request from
// that user waiting here) run against the client's buddy list and the
// stored requests before anything is sent.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertView.hpp"
#include "platform/ui/TableViewController.hpp"
#include "platform/ui/TextField.hpp"

class AddFriendViewController : public ui::TableViewController,
                                public ui::TextFieldDelegate,
                                public ui::AlertViewDelegate {
public:
    void initWithStyle(ui::TableViewStyle style) override;
    void viewDidLoad() override;

    void searchAction();
    bool didBuddyExist(const std::string& username) const;
    bool hasSendBuddyRequest(const std::string& username) const;
    void showMessageAlertView();
    void sendFriendApplyAtIndexPath(const ui::IndexPath& indexPath, const std::string& message);

    std::vector<std::string> dataSource;
    std::shared_ptr<ui::View> headerView;
    std::shared_ptr<ui::TextField> textField;
    std::optional<ui::IndexPath> selectedIndexPath;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataSource.size()); }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void alertView_clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

private:
    std::shared_ptr<ui::AlertView> messageAlert_;
};
