#pragma once
// The screen of pending friend requests and group requests. Its one shared
// instance is also where those requests are kept in memory while the app
// runs, whether or not the screen shows: the app hands it every request that
// arrives, empties it when the chat account logs out (and before each chat
// login), and refills it from the request store when the chat account logs in.

#include <memory>
#include <vector>

#include "app/contacts/ApplyFriendCell.hpp"
#include "app/contacts/InvitationManager.hpp"
#include "platform/base/Value.hpp"
#include "platform/ui/TableViewController.hpp"

class ApplyViewController : public ui::TableViewController, public ApplyFriendCellDelegate {
public:
    // The one instance, made on first use with the plain table style; it empties
    // itself on MemberModel::kChatLoginWillStartNotification. Tests start without it.
    static std::shared_ptr<ApplyViewController> shareController();

    void initWithStyle(ui::TableViewStyle style) override;
    void viewDidLoad() override;

    // Adds a request ({"title", "username", "applyMessage", "applyStyle", and
    // for a group request "groupId" and "groupname"}) at the top and keeps it
    // for the signed-in chat user. A friend request from an applicant already
    // listed refreshes that row's text and moves it to the top instead; a
    // request without a user name is ignored.
    void addNewApply(const base::Value& request);
    // Empties the list and, while a chat user is signed in, fills it with that
    // user's kept requests, oldest on top.
    void loadDataSourceFromLocalDB();
    // Empties the list (not the store) and reloads the table.
    void clear();
    // The back button: tells the contacts the count may have changed, then pops.
    void back();

    // Accepts or refuses the request of a row. The service's answer decides:
    // on a failure the row and the kept request stay and a hint says so.
    void applyCellAddFriendAtIndexPath(const ui::IndexPath& indexPath) override;
    void applyCellRefuseFriendAtIndexPath(const ui::IndexPath& indexPath) override;

    int tableView_numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView& tableView,
                                                            const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // The pending requests as shown, top first.
    std::vector<ApplyEntityPtr> dataSource;

private:
    void reload();
    void answer(const ui::IndexPath& indexPath, bool accept);
};
