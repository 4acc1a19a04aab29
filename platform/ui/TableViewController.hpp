#pragma once
// A screen that is one table: the table is its view, and the controller is
// the table's data source and delegate. Subclasses answer the rows.

#include <memory>

#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {

class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    // A plain table.
    void init() override { initWithStyle(TableViewStyle::Plain); }
    virtual void initWithStyle(TableViewStyle style);
    TableViewStyle tableViewStyle() const { return style_; }

    // Loads the view when needed.
    std::shared_ptr<TableView> tableView();

    // Deselects the selected rows each time the screen is about to show.
    bool clearsSelectionOnViewWillAppear() const { return clearsSelection_; }
    void setClearsSelectionOnViewWillAppear(bool clears) { clearsSelection_ = clears; }

    void loadView() override;
    void viewWillAppear(bool animated) override;

    // No rows until a subclass says otherwise.
    int tableView_numberOfRowsInSection(TableView&, int) override { return 0; }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                   const IndexPath& indexPath) override;

private:
    TableViewStyle style_ = TableViewStyle::Plain;
    bool clearsSelection_ = true;
    bool appearedOnce_ = false;
};

}  // namespace ui
