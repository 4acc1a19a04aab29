#pragma once
// The screen of pending friend requests and group invitations. Its one shared
// instance is also where those requests are kept in memory while the app runs;
// it drops a previous account's requests whenever a chat login starts.

#include <memory>
#include <vector>

#include "platform/base/Value.hpp"
#include "platform/ui/TableViewController.hpp"

class ApplyViewController : public ui::TableViewController {
  public:
    // The one instance, made on first use with the plain table style; it empties
    // itself on MemberModel::kChatLoginWillStartNotification. Tests start without it.
    static std::shared_ptr<ApplyViewController> shareController();

    // Empties the list of pending requests and reloads the table. Cannot fail.
    void clear();
    // Empties the list and, while a chat user is signed in, fills it with that
    // user's requests kept from earlier runs.
    void loadDataSourceFromLocalDB();
    // Adds a request ("title", "username", "applyMessage", "applyStyle", and for
    // a group "groupId" and "groupname") last in the list and keeps it for the
    // signed-in chat user; the same request listed before is replaced.
    void addNewApply(base::Value request);

    int tableView_numberOfRowsInSection(ui::TableView& tableView, int section) override;

    // The pending requests, oldest first: one dictionary each.
    std::vector<base::Value> dataSource;
};
