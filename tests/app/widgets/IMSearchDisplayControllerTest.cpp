// The search display of the chat lists: its results table over the owning
// screen while the bar holds text, and the rows it answers with and without
// the owner's callbacks.

#include "app/widgets/IMSearchDisplayController.hpp"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/LocalizedStrings.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {
namespace {

// Builds a small screen for the search display to work in: a window, a navigation controller, an
// owner screen and a bar in the owner's view. The display is made last, once the bar already sits
// in that view, and the run loop is drained so each test starts from a settled layout.
class IMSearchDisplayControllerTest : public AppTest {
protected:
    IMSearchDisplayControllerTest() {
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        owner = std::make_shared<ui::ViewController>();
        owner->init();
        auto nav = std::make_shared<ui::NavigationController>();
        nav->initWithRootViewController(owner);
        window->setRootViewController(nav);
        bar = ui::makeView<ui::SearchBar>({0, 0, 320, 44});
        owner->view()->addSubview(bar);
        display = std::make_shared<IMSearchDisplayController>();
        display->initWithSearchBar(bar, owner);
        base::RunLoop::main().runUntilIdle();
    }
    // Lays the table out before asking for the cell, so that the lookup sees the rows of the last
    // reloadData.
    std::shared_ptr<ui::TableViewCell> rowAt(int index) {
        auto table = display->searchResultsTableView();
        table->layoutIfNeeded();
        return table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0));
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> owner;
    std::shared_ptr<ui::SearchBar> bar;
    std::shared_ptr<IMSearchDisplayController> display;
};

TEST_F(IMSearchDisplayControllerTest, WithoutCallbacksResultsAreEmptyFixedRowsThatDoNothing) {
    // The expected title falls back to an empty string when the key has no translation, so the
    // check holds in either case.
    EXPECT_EQ(display->searchResultsTitle(), base::localizedOr("searchResults", ""));
    EXPECT_EQ(display->editingStyle, ui::TableViewCellEditingStyle::Delete);
    display->setActive(true);
    ASSERT_TRUE(ui::testing::typeText(*bar->textField(), "a"));
    auto table = display->searchResultsTableView();
    ASSERT_FALSE(table->isHidden());
    // The table starts under the 44-point bar and takes the rest of the owner's view.
    EXPECT_EQ(table->frame(), gfx::Rect(0, 44, owner->view()->bounds().width(), owner->view()->bounds().height() - 44));

    // Filled directly, without a search, and followed by a reload so the table asks for its rows
    // again.
    display->resultsSource = {std::string("一"), std::string("二"), std::string("三")};
    table->reloadData();
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    for (int i = 0; i < 3; ++i) {
        auto cell = rowAt(i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(i, 0)).height(), 50);
        EXPECT_EQ(cell->reuseIdentifier(), "ContactListCell");
        // The editing style is Delete, yet with no canEditRowAtIndexPath set each row refuses the
        // confirmation.
        EXPECT_FALSE(table->showDeleteConfirmationForRowAtIndexPath(ui::IndexPath::indexPathForRow(i, 0)));
    }
    // Nothing to compare afterwards: the tap only has to pass without a selection callback.
    table->tapRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0));

    display->resultsSource.clear();
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
}

TEST_F(IMSearchDisplayControllerTest, CallbacksMakeTheRowsAndHearTheTaps) {
    std::vector<int> selected;
    std::vector<int> deselected;
    auto keeper = std::make_shared<int>(0);
    // Reads the display's own list at call time, so it follows a later change of resultsSource.
    // The entries must be std::string: any_cast throws for a string literal stored as a pointer,
    // and at() throws for a row past the end.
    display->cellForRowAtIndexPathCompletion = base::bind(keeper, [this](ui::TableView&, const ui::IndexPath& at) {
        auto cell = std::make_shared<ui::TableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, "row");
        cell->textLabel()->setText(std::any_cast<std::string>(display->resultsSource.at(at.row)));
        return cell;
    });
    display->heightForRowAtIndexPathCompletion = base::bind(keeper, [](ui::TableView&, const ui::IndexPath&) { return 72.0; });
    // Row 1 alone can be edited, so the checks below can tell a per-row answer from one given for
    // the table as a whole.
    display->canEditRowAtIndexPath = base::bind(keeper, [](ui::TableView&, const ui::IndexPath& at) { return at.row == 1; });
    display->didSelectRowAtIndexPathCompletion =
        base::bind(keeper, [&selected](ui::TableView&, const ui::IndexPath& at) { selected.push_back(at.row); });
    display->didDeselectRowAtIndexPathCompletion =
        base::bind(keeper, [&deselected](ui::TableView&, const ui::IndexPath& at) { deselected.push_back(at.row); });
    display->setActive(true);
    ASSERT_TRUE(ui::testing::typeText(*bar->textField(), "x"));
    display->resultsSource = {std::string("甲"), std::string("乙")};
    auto table = display->searchResultsTableView();
    table->reloadData();

    EXPECT_EQ(rowAt(1)->textLabel()->text(), "乙");
    EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)).height(), 72);
    EXPECT_FALSE(table->showDeleteConfirmationForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
    EXPECT_TRUE(table->showDeleteConfirmationForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0)));
    table->hideDeleteConfirmation();
    table->tapRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0));
    table->tapRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0));
    // Tapping row 0 while row 1 is selected also deselects row 1, so both rows are heard as
    // selected but just row 1 as deselected.
    EXPECT_EQ(selected, (std::vector<int>{1, 0}));
    EXPECT_EQ(deselected, std::vector<int>{1});
}

// Walks through the two conditions, active and non-empty text, changing one at a time: text alone
// keeps the table hidden, activating shows it, emptying the field hides it, new text brings it
// back, and deactivating hides it with the text still there.
TEST_F(IMSearchDisplayControllerTest, ResultsShowOnlyWhileActiveWithText) {
    auto table = display->searchResultsTableView();
    ASSERT_TRUE(ui::testing::typeText(*bar->textField(), "a"));
    EXPECT_TRUE(table->isHidden());
    display->setActive(true);
    EXPECT_FALSE(table->isHidden());
    ASSERT_TRUE(ui::testing::pressBackspace());
    EXPECT_TRUE(table->isHidden());
    ASSERT_TRUE(ui::testing::typeText(*bar->textField(), "b"));
    EXPECT_FALSE(table->isHidden());
    display->setActive(false);
    EXPECT_TRUE(table->isHidden());
}

}  // namespace
}  // namespace kovi::testing
