#pragma once
// The screen of pending friend requests and group invitations. Its one shared
// instance is also where those requests are kept in memory while the app runs,
// so the chat login can drop a previous account's requests before the next
// account signs in.

#include <memory>
#include <vector>

#include "platform/base/Value.hpp"
#include "platform/ui/TableViewController.hpp"

class ApplyViewController : public ui::TableViewController {
  public:
    // The one instance, made on first use with the plain table style.
    static std::shared_ptr<ApplyViewController> shareController();
    // Drops the shared instance so the next use starts empty (tests).
    static void resetShared();

    // Empties the list of pending requests and reloads the table. Cannot fail.
    void clear();

    int tableView_numberOfRowsInSection(ui::TableView& tableView, int section) override;

    // The pending requests, oldest first: one dictionary each.
    std::vector<base::Value> dataSource;
};
