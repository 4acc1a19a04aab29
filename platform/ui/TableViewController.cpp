#include "platform/ui/TableViewController.hpp"

#include "platform/ui/Screen.hpp"

namespace ui {

void TableViewController::initWithStyle(TableViewStyle style) { style_ = style; }

std::shared_ptr<TableView> TableViewController::tableView() {
    return std::dynamic_pointer_cast<TableView>(view());
}

void TableViewController::loadView() {
    auto table = std::make_shared<TableView>();
    table->initWithFrame_style(Screen::mainScreen().bounds(), style_);
    table->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    auto self = std::static_pointer_cast<TableViewController>(sharedController());
    table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    setView(table);
}

void TableViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    auto table = tableView();
    if (!table) return;
    // The first showing loads the rows; later ones keep them as they are.
    if (!appearedOnce_) table->reloadData();
    appearedOnce_ = true;
    if (!clearsSelection_) return;
    for (const IndexPath& ip : table->indexPathsForSelectedRows()) table->deselectRowAtIndexPath(ip, animated);
}

std::shared_ptr<TableViewCell> TableViewController::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                                   const IndexPath&) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("TableViewControllerCell");
    if (cell) return cell;
    cell = std::make_shared<TableViewCell>();
    cell->initWithStyle(TableViewCellStyle::Default, "TableViewControllerCell");
    return cell;
}

}  // namespace ui
