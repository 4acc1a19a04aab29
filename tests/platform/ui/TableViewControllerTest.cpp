/*
 * Shows that a table view controller's view is its table, that the table gets its rows from the
 * controller, and that a selection is cleared when the controller appears again. Fruits supplies
 * two names, and the test plays the appearance transitions by hand, with no window.
 */
#include "platform/ui/TableViewController.hpp"

#include <gtest/gtest.h>

#include "platform/ui/Label.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class Fruits : public ui::TableViewController {
public:
    std::vector<std::string> names{"apple", "pear"};
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(names.size()); }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& ip) override {
        // The base class provides the cell, so this override just fills in the text.
        auto cell = ui::TableViewController::tableView_cellForRowAtIndexPath(table, ip);
        cell->textLabel()->setText(names[static_cast<std::size_t>(ip.row)]);
        return cell;
    }
};

class TableViewControllerTest : public kovi::testing::AppTest {};

TEST_F(TableViewControllerTest, TheTableIsTheViewAndAsksTheControllerForItsRows) {
    auto controller = std::make_shared<Fruits>();
    controller->initWithStyle(ui::TableViewStyle::Grouped);
    auto table = controller->tableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(table, controller->view());
    EXPECT_EQ(table->style(), ui::TableViewStyle::Grouped);

    // The arguments are appearing and animated; begin and end together stand in for the controller
    // being shown.
    controller->beginAppearanceTransition(true, false);
    controller->endAppearanceTransition();
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    auto pear = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(pear);
    EXPECT_EQ(pear->textLabel()->text(), "pear");

    table->selectRowAtIndexPath({0, 0}, false, ui::TableViewScrollPosition::None);
    controller->beginAppearanceTransition(false, false);
    controller->endAppearanceTransition();
    // The check follows begin alone, so the selection must already be gone before the transition
    // ends.
    controller->beginAppearanceTransition(true, false);
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

}  // namespace
