#pragma once
// The chat's debug page: the version of the messaging library and a log
// upload button, which sends nothing yet.

#include "platform/ui/TableViewController.hpp"

class DebugViewController : public ui::TableViewController {
public:
    void viewDidLoad() override;

    void back();
    void uploadLogAction();

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
};
